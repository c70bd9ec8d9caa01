#pragma once

#include <string>

#include "KeeperProtocol.h"
#include "SystemProcess.h"
#include "TestSession.h"

class FormSurface;

// The test run by the keeper of a protected folder, which alone may open the
// folder's files: this side only forwards the window's events and draws and
// asks what the keeper says, so that the key is never in the student's
// process. The keeper handles one event at a time; each call here returns
// once it has, and fails as Form1 would, with the keeper's own message.
class KeeperSession final : public TestSession {
 public:
  // Starts the keeper `program` for the class folder `folder`; FileError when it cannot.
  KeeperSession(FormSurface& surface, const std::string& program, const std::string& folder);

  void Load() override;
  void Click(int option) override;
  void Unload() override;
  bool Waiting() const override { return waiting_; }

 private:
  void Handle(const KeeperProtocol::Message& event);
  void Send(const KeeperProtocol::Message& message);
  KeeperProtocol::Message Next();
  [[noreturn]] void Gone();

  FormSurface& surface_;
  Sys::Child keeper_;
  std::string received_;
  bool waiting_ = false;
  bool failed_ = false;
};
