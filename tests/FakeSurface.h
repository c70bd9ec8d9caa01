#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "FormSurface.h"

// Records the captions the logic sets and answers the two prompts from a script.
class FakeSurface final : public FormSurface {
 public:
  std::map<Control, std::string> captions;
  std::string name;                   // typed into the name prompt; empty means Cancel
  std::deque<int> repeatReplies;      // one per repeat box, in order
  std::function<void()> onRepeatBox;  // runs while the repeat box is open
  std::function<void()> onNamePrompt; // runs while the name prompt is open
  int namePrompts = 0;
  bool unloaded = false;

  void SetCaption(Control control, const std::string& text) override { captions[control] = text; }

  std::string InputBox(const std::string& prompt, const std::string& title) override {
    ++namePrompts;
    lastPrompt = title + ": " + prompt;
    if (onNamePrompt) onNamePrompt();
    return name;
  }

  int MsgBox(const std::string& prompt, MsgBoxButtons, const std::string& title) override {
    lastPrompt = title + ": " + prompt;
    if (onRepeatBox) onRepeatBox();
    if (repeatReplies.empty()) return kReplyCancel;
    const int reply = repeatReplies.front();
    repeatReplies.pop_front();
    return reply;
  }

  void Unload() override { unloaded = true; }

  std::string lastPrompt;
};
