#pragma once

#include "Form1.h"
#include "TestSession.h"

// The test run by this process, as it always was where the folder is open.
class LocalSession final : public TestSession {
 public:
  explicit LocalSession(FormSurface& surface) : form_(surface) {}

  void Load() override { form_.Form_Load(); }
  void Click(int option) override;
  void Unload() override { form_.Form_Unload(); }
  bool Waiting() const override { return form_.Waiting(); }

 private:
  Form1 form_;
};
