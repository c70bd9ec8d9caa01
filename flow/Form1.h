#pragma once

#include <cstdint>
#include <string>

class FormSurface;

// The test: asks for the student's name, shows ten questions one at a time,
// scores each click, shows the grade, journals everything and offers a repeat.
// It holds all state and decides; the window only draws and forwards events.
// Nothing here catches a failure: a file error leaves the handler as FileError.
class Form1 {
 public:
  explicit Form1(FormSurface& surface);

  // Once, before the window is first shown.
  void Form_Load();

  // Clicks on the four option labels; each answers with its option number.
  void Label3_Click();
  void Label4_Click();
  void Label5_Click();
  void Label6_Click();

  // The window is being closed. A test left with a question waiting is
  // recorded as closed, in the run index only.
  void Form_Unload();

  // Whether a question is on screen waiting for its answer: not before the
  // first is shown, not while a box is open, not after a failure. A click at
  // any other time does nothing.
  bool Waiting() const { return waiting_; }

 private:
  void OptionClick(const std::string& option);
  void otmet(const std::string& answer);
  void rezultat(int total);
  void Funkcia(int n);

  FormSurface& surface_;
  std::string fl;    // question file name
  std::string vvv1;  // student's name, possibly empty
  std::int16_t aa = 0;  // number of the question being answered
  int rez = 0;       // score of the current test
  std::string sa;    // key of the question on display
  int kon = 0;       // last reply of the repeat box
  bool waiting_ = false;
};
