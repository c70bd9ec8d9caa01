#pragma once

#include <string>

// The captions the test logic sets. Label7 and Image1 never change, so they
// are not here.
enum class Control { Label1, Label2, Label3, Label4, Label5, Label6, Label8, Label10 };

// The one button set the logic asks a message box for.
enum class MsgBoxButtons { OkCancel };

// Replies of a message box.
inline constexpr int kReplyOk = 1;
inline constexpr int kReplyCancel = 2;

// What the test logic needs from its window. Text is UTF-8.
class FormSurface {
 public:
  virtual ~FormSurface() = default;

  virtual void SetCaption(Control control, const std::string& text) = 0;

  // A modal one-line prompt: the typed text on OK, empty text on Cancel.
  virtual std::string InputBox(const std::string& prompt, const std::string& title) = 0;

  // A modal message box: kReplyOk or kReplyCancel.
  virtual int MsgBox(const std::string& prompt, MsgBoxButtons buttons, const std::string& title) = 0;

  // Closes the window; the program ends once it is gone.
  virtual void Unload() = 0;
};
