#include "LessonFollow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClassFolderFiles.h"
#include "QuestionFile.h"
#include "RunIndex.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

bool Exists(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file != nullptr) std::fclose(file);
  return file != nullptr;
}

// The class folder's two files as `files` has them, written over whatever is there.
void Publish(const ClassFolderFiles& files) {
  WriteFile("test_rez.txt", files.journal);
  WriteFile("test_rez.idx", files.index);
}

// A teacher following the folder, with the key whose right answer is always 1.
class Lesson {
 public:
  Lesson()
      : key_(LoadQuestionsFrom("1")),
        follower_("test_rez.txt", [this](const LessonEvent& e) { lines_.push_back(FollowLine(e, &key_)); },
                  [this](const std::string& notice) { notices_ += notice + "\n"; }) {}

  std::vector<std::string> Look() {
    lines_.clear();
    caughtUp_ = follower_.Look() || caughtUp_;
    return lines_;
  }

  // Two looks: what was written before the first is told by the second.
  std::vector<std::string> Settle() {
    std::vector<std::string> lines = Look();
    for (std::string& line : Look()) lines.push_back(std::move(line));
    return lines;
  }

  // The tests under way, as the first lines say them; empty unless the looks
  // just settled caught up with the journal.
  std::vector<std::string> UnderWay() {
    std::vector<std::string> lines;
    if (!std::exchange(caughtUp_, false)) return lines;
    for (const LessonTest* test : follower_.Open()) lines.push_back(InProgressLine(*test, &key_));
    return lines;
  }

  std::string Notices() { return std::exchange(notices_, {}); }
  std::string Coverage() const { return follower_.Coverage(); }

 private:
  static AnswerKey LoadQuestionsFrom(const std::string& key) {
    WriteFile("vopros.txt", QuestionFileBytes(key));
    return AnswerKey(LoadQuestions("vopros.txt"));
  }

  AnswerKey key_;
  std::vector<std::string> lines_;
  std::string notices_;
  bool caughtUp_ = false;
  LessonFollower follower_;
};

using Lines = std::vector<std::string>;

class LessonFollowTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// What was done before the following began is summed up, not told; what
// comes after is told event by event, each answer its own student's.
TEST_F(LessonFollowTest, AClassIsFollowedAsItAnswers) {
  ClassFolderFiles files;
  const int anna = files.Start("Анна");
  for (int q = 1; q <= 10; ++q) files.Answer(anna, q, '1');
  files.Final(anna, "Анна", 5);
  const int boris = files.Start("Борис");
  for (int q = 1; q <= 3; ++q) files.Answer(boris, q, '2');
  Publish(files);
  Lesson lesson;
  EXPECT_EQ(lesson.Settle(), Lines{});
  EXPECT_EQ(lesson.UnderWay(), Lines{"идёт\t2.1\tБорис\tответов: 3, верно: 0"});

  files.Answer(boris, 4, '1');
  const int vera = files.Start("Вера\tи\x1b[31m");
  files.Answer(vera, 1, '1');
  Publish(files);
  EXPECT_EQ(lesson.Settle(), (Lines{"ответ\t2.1\tБорис\tвопрос 4: 1, верно", "начат\t3.1\tВера\\tи\\x1B[31m\t",
                                    "ответ\t3.1\tВера\\tи\\x1B[31m\tвопрос 1: 1, верно"}));

  files.Closed(boris);
  for (int q = 2; q <= 10; ++q) files.Answer(vera, q, q < 5 ? '1' : '3');
  files.Final(vera, "Вера", 3);
  Publish(files);
  const Lines lines = lesson.Settle();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines.front(), "закрыт\t2.1\tБорис\tответов: 4, верно: 1");
  EXPECT_EQ(lines[9], "ответ\t3.1\tВера\\tи\\x1B[31m\tвопрос 10: 3, неверно");
  EXPECT_EQ(lines.back(), "закончен\t3.1\tВера\tоценка 3, верно 4 из 10");
  EXPECT_EQ(lesson.Notices(), "");
  EXPECT_EQ(lesson.UnderWay(), Lines{});
  EXPECT_EQ(lesson.Coverage(), "Индекс журнала охватывает весь журнал: каждый ответ и каждый итог отнесены к тесту по нему.");
}

// A writer puts its record in the index a moment after the line itself: a
// look between the two must not take the line for one with no record, which
// could be anyone's of the two students on the same question.
TEST_F(LessonFollowTest, ALineSeenBeforeItsRecordIsStillItsStudents) {
  ClassFolderFiles files;
  const int anna = files.Start("Анна");
  const int boris = files.Start("Борис");
  for (int q = 1; q <= 3; ++q) files.Answer(anna, q, '1'), files.Answer(boris, q, '1');
  Publish(files);
  Lesson lesson;
  lesson.Settle();
  const std::string index = files.index;
  files.Answer(boris, 4, '1');
  WriteFile("test_rez.txt", files.journal);
  WriteFile("test_rez.idx", index);
  EXPECT_EQ(lesson.Look(), Lines{});
  WriteFile("test_rez.idx", files.index);
  EXPECT_EQ(lesson.Settle(), Lines{"ответ\t2.1\tБорис\tвопрос 4: 1, верно"});
}

// A student who closes the window at the first question is told as closed,
// as one who closes it later is. Then megabytes of what no program writes
// appended mid-lesson: the first lines are told, the rest counted at each
// look, and the lesson goes on.
TEST_F(LessonFollowTest, AClosedWindowIsToldAndLinesNoProgramWritesAreCounted) {
  ClassFolderFiles files;
  const int gleb = files.Start("Глеб");
  Publish(files);
  Lesson lesson;
  lesson.Settle();
  EXPECT_EQ(lesson.UnderWay(), Lines{"идёт\t1.1\tГлеб\tответов: 0, верно: 0"});
  files.Closed(gleb);
  Publish(files);
  EXPECT_EQ(lesson.Settle(), Lines{"закрыт\t1.1\tГлеб\tответов: 0, верно: 0"});

  for (int i = 0; i < 5000; ++i) files.journal += "мусор\r\n";
  const int dina = files.Start("Дина");
  files.Answer(dina, 1, '1');
  Publish(files);
  EXPECT_EQ(lesson.Settle(), (Lines{"начат\t2.1\tДина\t", "ответ\t2.1\tДина\tвопрос 1: 1, верно"}));
  const std::string notices = lesson.Notices();
  EXPECT_LE(std::count(notices.begin(), notices.end(), '\n'), 22) << notices;
  EXPECT_NE(notices.find("строк, которые не удалось прочитать или отнести к тесту: 5000"), std::string::npos) << notices;
}

// The index removed mid-lesson, the next writer making it afresh: a test
// under way keeps its name, and goes on as its own.
TEST_F(LessonFollowTest, AnIndexRemovedMidLessonKeepsTheNamesKnown) {
  ClassFolderFiles files;
  const int gleb = files.Start("Глеб");
  files.Answer(gleb, 1, '1');
  Publish(files);
  Lesson lesson;
  lesson.Settle();
  std::remove("test_rez.idx");
  EXPECT_EQ(lesson.Settle(), Lines{});
  EXPECT_NE(lesson.Notices().find("удалили: тесты, уже известные, сохраняют имена"), std::string::npos);
  files.index = RunIndex::VersionLine(static_cast<long long>(files.journal.size()));
  files.Answer(gleb, 2, '1');
  Publish(files);
  EXPECT_EQ(lesson.Settle(), Lines{"ответ\t1.1\tГлеб\tвопрос 2: 1, верно"});
  // And removed again, an answer after it placed by the journal alone: what
  // the index placed is said as the class's results say it.
  std::remove("test_rez.idx");
  files.Answer(gleb, 3, '1');
  WriteFile("test_rez.txt", files.journal);
  lesson.Settle();
  EXPECT_EQ(lesson.Coverage(), "По индексу журнала отнесено к тестам 2 из 3 ответов и итогов; остальные — так, как их "
                               "показывает один журнал.");
}

struct Mishap {
  const char* what;
  std::function<void(ClassFolderFiles&)> before;  // written before the following begins
  std::function<void()> meanwhile;                // done to the folder while it is followed
  const char* notice;                             // a part of what is said by then
  Lines underWay;                                 // then the tests under way
  Lines events;                                   // and the events told after the student below answers
};

// Whatever happens to the files, the following goes on: from the new file,
// said so, or as far as the journal alone tells.
TEST_F(LessonFollowTest, ItGoesOnWhateverHappensToTheFiles) {
  const auto gleb = [](ClassFolderFiles& f) {
    const int run = f.Start("Глеб");
    f.Answer(run, 1, '1');
    return run;
  };
  const Mishap cases[] = {
      {"the journal made after the following began", nullptr, [] {}, "пока нет", {},
       {"начат\t1.1\tДина\t", "ответ\t1.1\tДина\tвопрос 1: 2, неверно"}},
      {"the journal replaced by another class's", gleb, [] {
         ClassFolderFiles other(0xabcULL);
         const int zoya = other.Start("Зоя");
         other.Answer(zoya, 1, '1');
         other.Answer(zoya, 2, '1');
         Publish(other);
       },
       "заменили", {"идёт\t1.1\tЗоя\tответов: 2, верно: 2"},
       {"начат\t2.1\tДина\t", "ответ\t2.1\tДина\tвопрос 1: 2, неверно"}},
      {"the journal and index emptied for a new term", gleb, [] {
         WriteFile("test_rez.txt", "");
         WriteFile("test_rez.idx", "");
       },
       "заменили", {}, {"начат\t1.1\tДина\t", "ответ\t1.1\tДина\tвопрос 1: 2, неверно"}},
      {"both files removed", gleb, [] {
         std::remove("test_rez.txt");
         std::remove("test_rez.idx");
       },
       "заменили", {},
       {"начат\t1.1\tДина\t", "ответ\t1.1\tДина\tвопрос 1: 2, неверно"}},
      {"the index removed", gleb, [] { std::remove("test_rez.idx"); }, "удалили", {},
       {"начат\t2.1\t\t", "ответ\t2.1\t\tвопрос 1: 2, неверно"}},
  };
  for (const Mishap& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ClassFolderFiles files;
    if (c.before) {
      c.before(files);
      Publish(files);
    }
    Lesson lesson;
    lesson.Settle();
    lesson.UnderWay();
    c.meanwhile();
    EXPECT_EQ(lesson.Settle(), Lines{});
    EXPECT_NE(lesson.Notices().find(c.notice), std::string::npos);
    EXPECT_EQ(lesson.UnderWay(), c.underWay);
    // Dina starts in the folder as it now is.
    ClassFolderFiles now(0xd1aULL);
    now.journal = Exists("test_rez.txt") ? ReadFile("test_rez.txt") : "";
    const bool indexed = Exists("test_rez.idx") || !Exists("test_rez.txt");
    if (Exists("test_rez.idx") && !ReadFile("test_rez.idx").empty()) now.index = ReadFile("test_rez.idx");
    const int dina = now.Start("Дина");
    now.Answer(dina, 1, '2');
    WriteFile("test_rez.txt", now.journal);
    if (indexed) WriteFile("test_rez.idx", now.index);
    EXPECT_EQ(lesson.Settle(), c.events);
  }
}

}  // namespace
