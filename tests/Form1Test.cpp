/*
 * Drives Form1 through a ten-question test by calling its handlers, then checks the captions
 * shown, the bytes in test_rez.txt and the operations recorded in test_rez.idx. Each test writes
 * vopros.txt before Form_Load, since loading reads it, and Answer then sends one click per
 * character through Click. The key given to QuestionFileBytes is the right option for all ten
 * questions, so a string of clicks fixes the grade. FakeSurface answers the name prompt inside
 * Form_Load and the repeat box inside the tenth click, so its replies and callbacks must be set
 * before those calls.
 */
#include "Form1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "FakeSurface.h"
#include "FileError.h"
#include "RunIndex.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

// Options '1' to '4' map to Label3 to Label6, two higher than the digit. Any other character
// clicks nothing.
void Click(Form1& form, char option) {
  switch (option) {
    case '1': form.Label3_Click(); break;
    case '2': form.Label4_Click(); break;
    case '3': form.Label5_Click(); break;
    case '4': form.Label6_Click(); break;
  }
}

// An exception from one click leaves the loop, so the remaining options are not clicked.
void Answer(Form1& form, const std::string& options) {
  for (const char option : options) Click(form, option);
}

class Form1Test : public ::testing::Test {
 protected:
  // Declaration order matters: surface_ has to exist before form_ is built on it and must outlive
  // it. Tests script surface_ after that, and form_ sees the changes.
  TempFolder folder_;
  FakeSurface surface_;
  Form1 form_{surface_};
};

TEST_F(Form1Test, StartAsksTheNameThenShowsQuestionOneAndWritesTheHeader) {
  WriteFile("vopros.txt", QuestionFileBytes("2"));
  surface_.name = "Петров";
  form_.Form_Load();
  EXPECT_EQ(surface_.namePrompts, 1);
  EXPECT_EQ(surface_.lastPrompt, "Данные студента: Ваше имя");
  EXPECT_EQ(surface_.captions[Control::Label1], "1");
  EXPECT_EQ(surface_.captions[Control::Label2], "Вопрос 1\r\n");
  EXPECT_EQ(surface_.captions[Control::Label3], "ответ 1\r\n");
  EXPECT_EQ(surface_.captions[Control::Label6], "ответ 4\r\n");
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader());
}

// Right answers, then wrong ones, against the grade they must give.
class GradeTest : public Form1Test, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GradeTest, ScoresFiveForRightAndTwoForWrong) {
  // A right answer gives five points and a wrong one two, so 4 right make 20 + 12 = 32 points and
  // grade 3.
  const auto [right, grade] = GetParam();
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  form_.Form_Load();
  // With right = 7 this is "1111111444". The parentheses matter: braces would build a
  // two-character string instead of a repeated one.
  const std::string clicks = std::string(right, '1') + std::string(10 - right, '4');
  Answer(form_, clicks);
  EXPECT_EQ(surface_.captions[Control::Label10], std::to_string(grade));
  // The name is empty because surface_.name was left unset, which counts as Cancel at the prompt.
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines(clicks) + FinalLines("", grade));
}

// The values sit on both sides of each grade change: 3 right give 29 points and 4 give 32, 6 give
// 38 and 7 give 41, 9 give 47 and 10 give 50.
INSTANTIATE_TEST_SUITE_P(RightAnswers, GradeTest,
                         ::testing::Values(std::pair{0, 2}, std::pair{3, 2}, std::pair{4, 3}, std::pair{6, 3},
                                           std::pair{7, 4}, std::pair{9, 4}, std::pair{10, 5}));

TEST_F(Form1Test, ResultScreenWhileTheRepeatBoxIsOpen) {
  WriteFile("vopros.txt", QuestionFileBytes("3"));
  form_.Form_Load();
  std::map<Control, std::string> shown;
  // Copies the captions at the moment the box opens, so the checks below see that screen and not
  // what follows the reply.
  surface_.onRepeatBox = [&] { shown = surface_.captions; };
  Answer(form_, "3333333111");  // 7 right: 41 points
  EXPECT_EQ(surface_.lastPrompt, "Повтор: Повторить тест");
  EXPECT_EQ(shown[Control::Label1], "10");
  EXPECT_EQ(shown[Control::Label8], "Ваш результат");
  EXPECT_EQ(shown[Control::Label10], "4");
  for (const Control c : {Control::Label2, Control::Label3, Control::Label4, Control::Label5, Control::Label6}) {
    EXPECT_EQ(shown[c], "");
  }
  // No reply was scripted, so the box returned Cancel, which ends the program.
  EXPECT_TRUE(surface_.unloaded);
}

TEST_F(Form1Test, RepeatStartsAgainFromZeroWithTheSameNameAndNoHeader) {
  WriteFile("vopros.txt", QuestionFileBytes("4"));
  surface_.name = "Анна";
  // OK after the first ten answers starts the repeat; Cancel after the second ten unloads the
  // form.
  surface_.repeatReplies = {kReplyOk, kReplyCancel};
  form_.Form_Load();
  Answer(form_, "4444444444");
  EXPECT_FALSE(surface_.unloaded);
  EXPECT_EQ(surface_.captions[Control::Label1], "1");
  EXPECT_EQ(surface_.captions[Control::Label2], "Вопрос 1\r\n");
  EXPECT_EQ(surface_.captions[Control::Label8], "");
  EXPECT_EQ(surface_.captions[Control::Label10], "");
  Answer(form_, "1111111111");
  // Ten wrong answers make 20 points, grade 2. Had the first round's 50 points been kept, the sum
  // would be 70 and the grade not 2.
  EXPECT_EQ(surface_.captions[Control::Label10], "2");
  EXPECT_TRUE(surface_.unloaded);
  EXPECT_EQ(surface_.namePrompts, 1);
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("4444444444") + FinalLines("Анна", 5) +
                                          AnswerLines("1111111111") + FinalLines("Анна", 2));
}

TEST_F(Form1Test, EachProgramStartWritesItsOwnHeader) {
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  form_.Form_Load();
  Answer(form_, "12");  // the window is closed part way through
  FakeSurface secondSurface;
  Form1 secondRun(secondSurface);
  secondRun.Form_Load();
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("12") + JournalHeader());
}

// Keys are compared as text. If they were read as numbers, all three would equal 1 and ten clicks
// on option 1 would give grade 5 instead of 2.
TEST_F(Form1Test, KeysWithBlanksOrZerosNeverMatch) {
  for (const std::string key : {"1 ", " 1", "01"}) {
    WriteFile("vopros.txt", QuestionFileBytes(key));
    WriteFile("test_rez.txt", "");
    FakeSurface surface;
    Form1 form(surface);
    form.Form_Load();
    Answer(form, "1111111111");
    EXPECT_EQ(surface.captions[Control::Label10], "2") << "key '" << key << "'";
  }
}

TEST_F(Form1Test, AnEditBetweenQuestionsShowsAtTheNext) {
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  form_.Form_Load();
  WriteFile("vopros.txt", QuestionFileBytes("1", "Новый"));
  // The click moves on to question 2, which is read from the file afresh, so the new wording
  // appears without another Form_Load.
  form_.Label3_Click();
  EXPECT_EQ(surface_.captions[Control::Label2], "Новый 2\r\n");
}

TEST_F(Form1Test, AFailedFirstLoadWritesNoHeader) {
  WriteFile("vopros.txt", "1\r\n");
  EXPECT_THROW(form_.Form_Load(), FileError);
  // The journal must not even be created, so a failed open is the check, not an empty file.
  EXPECT_FALSE(std::ifstream("test_rez.txt").good());
}

// A click reaches the logic only through the window, but a screen reader's
// press can come while a box is open, or after a failure was shown: it
// answers nothing, and no question past the tenth is ever asked.
TEST_F(Form1Test, NothingAnswersUnlessAQuestionIsWaiting) {
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  // Runs inside Form_Load, before question 1 is waiting, so these four clicks must leave no answer
  // lines.
  surface_.onNamePrompt = [this] { Answer(form_, "1234"); };
  surface_.repeatReplies = {kReplyOk};
  surface_.onRepeatBox = [this] {
    Answer(form_, "1234");
    EXPECT_EQ(surface_.captions[Control::Label10], "5");
  };
  form_.Form_Load();
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader());
  EXPECT_TRUE(form_.Waiting());
  Answer(form_, "1111111111");
  EXPECT_EQ(ReadFile("test_rez.txt"), JournalHeader() + AnswerLines("1111111111") + FinalLines("", 5));
  EXPECT_EQ(surface_.captions[Control::Label1], "1");  // the repeat, from question 1
  // The question file goes mid-test: the failure is the window's to show, and a press meanwhile answers nothing.
  std::remove("vopros.txt");
  // The answer is written to the journal before the next question is read, so its line stays
  // although the click throws.
  EXPECT_THROW(Click(form_, '2'), FileError);
  EXPECT_FALSE(form_.Waiting());
  // Puts the file back so that only the form's own state can be what makes the next clicks do
  // nothing.
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  Answer(form_, "3333");
  const std::string journal = JournalHeader() + AnswerLines("1111111111") + FinalLines("", 5) + AnswerLines("2");
  EXPECT_EQ(ReadFile("test_rez.txt"), journal);
}

// One program start, for a test that needs several in turn.
struct Student {
  FakeSurface surface;
  Form1 form{surface};
};

// A window closed while a question waits leaves a close in the index, at
// the journal's end, and nothing in the journal; closed at any other
// moment, nothing at all.
TEST(Form1Closing, AWindowClosedMidTestIsRecordedInTheIndexAlone) {
  // Compares the journal before and after closing. The second Form_Unload must not add another C
  // to the index.
  const auto closed = [](Form1& form) {
    const std::string journal = ReadFile("test_rez.txt");
    form.Form_Unload();
    form.Form_Unload();  // the window tells its closing once, but a second is harmless
    EXPECT_EQ(ReadFile("test_rez.txt"), journal);
  };
  // The returned lambda outlives this call, so it holds closed and clicks by value.
  const auto closeAfter = [closed](const char* clicks) {
    return [closed, clicks](Student& s) {
      s.form.Form_Load();
      Answer(s.form, clicks);
      closed(s.form);
    };
  };
  struct Case {
    const char* when;
    std::function<void(Student&)> run;
    // One letter per index record, in order: H for a start, A for an answer, F for a final result,
    // C for a close.
    const char* operations;
  };
  const Case cases[] = {
      {"at the first question", closeAfter(""), "HC"},
      {"after three answers", closeAfter("123"), "HAAAC"},
      {"in the repeat, before its first answer", [closeAfter](Student& s) {
         // The repeat's first question is waiting when the close comes, hence the C. A repeat adds
         // no second H.
         s.surface.repeatReplies = {kReplyOk};
         closeAfter("1111111111")(s);
       }, "HAAAAAAAAAAFC"},
      {"from the name prompt", [](Student& s) {
         // Closing here records nothing, as no question waits yet; Form_Load then carries on and
         // records the H.
         s.surface.onNamePrompt = [&s] { s.form.Form_Unload(); };
         s.form.Form_Load();
       }, "H"},
      {"from the repeat box", [closed](Student& s) {
         s.surface.onRepeatBox = [&s, closed] { closed(s.form); };
         s.form.Form_Load();
         Answer(s.form, "1111111111");
       }, "HAAAAAAAAAAF"},
      {"after a failure", [closed](Student& s) {
         s.form.Form_Load();
         std::remove("vopros.txt");
         EXPECT_THROW(Click(s.form, '2'), FileError);
         closed(s.form);
       }, "HA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // A new folder per case keeps one case's journal and index out of the next.
    TempFolder folder;
    WriteFile("vopros.txt", QuestionFileBytes("1"));
    Student student;
    c.run(student);
    EXPECT_EQ(IndexOperations(ReadFile("test_rez.idx")), c.operations);
    if (!std::string_view(c.operations).ends_with("C")) continue;
    const std::string index = ReadFile("test_rez.idx");
    // Finds the start of the last line by searching from before the final newline. For "ab\ncd\n",
    // size 6, the search from 4 finds 2, so last is 3 and the record is the 2 characters "cd".
    const std::size_t last = index.rfind('\n', index.size() - 2) + 1;
    const auto record = RunIndex::Parse(std::string_view(index).substr(last, index.size() - last - 1));
    ASSERT_TRUE(record);
    // A close adds no bytes to the journal, so its record points at the journal's end with length
    // 0.
    EXPECT_EQ(record->offset, static_cast<long long>(ReadFile("test_rez.txt").size()));
    EXPECT_EQ(record->length, 0);
  }
}

}  // namespace
