#pragma once

#include <functional>

class QWidget;

// Answers the next modal dialog from inside its own event loop: `answer` runs
// on it once it is open, and the dialog is closed afterwards even if a check in
// `answer` failed, so a broken test cannot hang. Fails the test if no modal
// dialog opens within a few seconds.
void WhenModalOpens(std::function<void(QWidget* modal)> answer);

// Types `name` into the name prompt and presses Enter.
void AnswerNamePrompt(const char* name);

// Presses the button of the next message box whose text is `buttonText`.
void PressInMessageBox(const char* buttonText);
