#include "Form1.h"

#include <utility>

#include "FormSurface.h"
#include "QuestionFile.h"
#include "ResultsJournal.h"

namespace {

constexpr int kQuestionsPerTest = 10;
constexpr int kRightPoints = 5;
constexpr int kWrongPoints = 2;
constexpr const char* kLineBreak = "\r\n";

constexpr Control kOptionLabels[] = {Control::Label3, Control::Label4, Control::Label5, Control::Label6};

}  // namespace

Form1::Form1(FormSurface& surface) : surface_(surface) {}

void Form1::Form_Load() {
  fl = "vopros.txt";
  vvv1 = surface_.InputBox("Ваше имя", "Данные студента");
  Funkcia(1);
  aa = 1;
  ResultsJournal::WriteHeader(vvv1);
  waiting_ = true;
}

void Form1::Label3_Click() { OptionClick("1"); }
void Form1::Label4_Click() { OptionClick("2"); }
void Form1::Label5_Click() { OptionClick("3"); }
void Form1::Label6_Click() { OptionClick("4"); }

void Form1::Form_Unload() {
  if (!std::exchange(waiting_, false)) return;
  ResultsJournal::WriteClosed();
}

// Until the handler is through, and for good if it fails, the question on
// screen is not waiting: a click that reaches the logic meanwhile (a screen
// reader's press under a box, say) would answer a question nobody saw.
void Form1::OptionClick(const std::string& option) {
  if (!waiting_) return;
  waiting_ = false;
  ++aa;
  otmet(option);
  if (aa == kQuestionsPerTest + 1) {
    rezultat(rez);
  } else {
    Funkcia(aa);
    waiting_ = true;
  }
}

void Form1::otmet(const std::string& answer) {
  rez += IsRightAnswer(answer, sa) ? kRightPoints : kWrongPoints;
  ResultsJournal::WriteAnswer(static_cast<std::int16_t>(aa - 1), answer);
}

void Form1::rezultat(int total) {
  surface_.SetCaption(Control::Label8, "Ваш результат");
  const int grade = total / 10;
  surface_.SetCaption(Control::Label10, std::to_string(grade));
  for (const Control label : kOptionLabels) surface_.SetCaption(label, "");
  surface_.SetCaption(Control::Label2, "");
  ResultsJournal::WriteFinal(vvv1, grade);
  kon = surface_.MsgBox("Повторить тест", MsgBoxButtons::OkCancel, "Повтор");
  if (kon == kReplyCancel) {
    surface_.Unload();
    return;
  }
  aa = 1;
  rez = 0;
  surface_.SetCaption(Control::Label10, "");
  surface_.SetCaption(Control::Label8, "");
  Funkcia(1);
  waiting_ = true;
}

void Form1::Funkcia(int n) {
  // Before the test has begun (aa is still 0) a missing file is reported at once.
  const QuestionTable table = LoadQuestions(fl, aa == 0 ? WhenMissing::ReportAtOnce : WhenMissing::WaitLikeASave);
  surface_.SetCaption(Control::Label1, std::to_string(n));
  surface_.SetCaption(Control::Label2, table.Field(n, QuestionTable::kQuestionField) + kLineBreak);
  for (int i = 0; i < 4; ++i) {
    surface_.SetCaption(kOptionLabels[i], table.Field(n, QuestionTable::kFirstOptionField + i) + kLineBreak);
  }
  sa = table.Field(n, QuestionTable::kKeyField);
}
