#pragma once

// What the window drives: the test's logic, in the window's own process
// (LocalSession) or in the keeper's, for a protected folder (KeeperSession).
// Either draws on the window's FormSurface and fails as Form1 does.
class TestSession {
 public:
  virtual ~TestSession() = default;

  virtual void Load() = 0;
  // A click on option 1 to 4.
  virtual void Click(int option) = 0;
  // The window is being closed.
  virtual void Unload() = 0;
  // Whether a question waits for its answer (Form1::Waiting).
  virtual bool Waiting() const = 0;
};
