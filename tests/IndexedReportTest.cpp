#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ClassFolderFiles.h"
#include "Cp1251.h"
#include "ClassReading.h"
#include "JournalWriter.h"
#include "ResultsJournal.h"
#include "TempFolder.h"
#include "JournalReport.h"
#include "RunIndex.h"
#include "TestFiles.h"

namespace {

// Anna and Boris start together and answer in turn, Anna finishing first;
// Vera comes after them. Each always chooses the same option.
ClassFolderFiles ThreeStudents() {
  ClassFolderFiles folder;
  const int anna = folder.Start("Анна");
  const int boris = folder.Start("Борис");
  for (int q = 1; q <= 10; ++q) {
    folder.Answer(anna, q, '1');
    if (q == 10) folder.Final(anna, "Анна", 5);
    folder.Answer(boris, q, '2');
  }
  folder.Final(boris, "Борис", 2);
  const int vera = folder.Start("Вера");
  for (int q = 1; q <= 10; ++q) folder.Answer(vera, q, '3');
  folder.Final(vera, "Вера", 4);
  return folder;
}

void Replace(std::string& text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  ASSERT_NE(at, std::string::npos) << what;
  text.replace(at, what.size(), with);
}

// The line of the index recording the operation written at `offset` in the journal.
std::size_t RecordAt(const std::string& index, long long offset) {
  for (std::size_t start = index.find('\n') + 1, end; (end = index.find('\n', start)) != std::string::npos; start = end + 1) {
    const auto record = RunIndex::Parse(std::string_view(index).substr(start, end - start));
    if (record && record->offset == offset) return start;
  }
  return std::string::npos;
}

std::vector<std::string> Rows(const JournalReading& reading) {
  std::vector<std::string> rows;
  for (const JournalTest& test : reading.tests) {
    std::string row = CsvRow(test);
    rows.push_back(row.substr(0, row.size() - 2));
  }
  return rows;
}

const std::string kAnna = "1,1,Анна,1,1,1,1,1,1,1,1,1,1,5,";
const std::string kBoris = "2,1,Борис,2,2,2,2,2,2,2,2,2,2,2,";
const std::string kVera = "3,1,Вера,3,3,3,3,3,3,3,3,3,3,4,";
const std::string kChanged = "изменено после записи";
// The rows the journal alone gives, which an index that cannot be used leaves.
const std::vector<std::string> kAsWithout = {};

struct IndexCase {
  const char* name;
  std::function<void(std::string& journal, std::string& index)> edit;
  std::vector<std::string> rows;
  const char* warning;  // a part of one warning, or nothing
};

// Whatever was done to the two files, an answer goes to its own student or
// to no one, and a test whose lines were changed says so.
TEST(IndexedReport, EveryAnswerGoesToItsOwnStudent) {
  const IndexCase cases[] = {
      {"as written", [](std::string&, std::string&) {}, {kAnna, kBoris, kVera}, nullptr},
      {"a grade changed in place", [](std::string& j, std::string&) { Replace(j, "\xC0\xED\xED\xE0 5 ", "\xC0\xED\xED\xE0 4 "); },
       {"1,1,Анна,1,1,1,1,1,1,1,1,1,1,4," + kChanged, kBoris, kVera}, "изменён после записи"},
      {"a name made longer", [](std::string& j, std::string&) { Replace(j, "\xC1\xEE\xF0\xE8\xF1 2 ", "\xC1\xEE\xF0\xE8\xF1\xEE\xE2 5 "); },
       {kAnna, "2,1,Борисов,2,2,2,2,2,2,2,2,2,2,5," + kChanged, kVera}, "изменён после записи"},
      {"an answer removed", [](std::string& j, std::string&) { Replace(j, AnswerLine(5, '1'), ""); },
       {"1,1,Анна,1,1,1,1,,1,1,1,1,1,5," + kChanged, kBoris, kVera}, "изменён после записи"},
      {"an answer inserted", [](std::string& j, std::string&) { Replace(j, AnswerLine(3, '3'), AnswerLine(3, '3') + AnswerLine(3, '1')); },
       {kAnna, kBoris, kVera}, "ответ на вопрос 3 не продолжает ни один начатый тест"},
      {"a finished test appended by hand", [](std::string& j, std::string&) {
         j += JournalHeader() + AnswerLines("1111111111") + FinalLines("Гость", 5);
       },
       {kAnna, kBoris, kVera, "4,1,Гость,1,1,1,1,1,1,1,1,1,1,5,нет в индексе журнала: записан не этой программой или дописан вручную"},
       "есть в журнале, но не в его индексе"},
      {"no index", [](std::string&, std::string& i) { i.clear(); },
       kAsWithout,
       nullptr},
      {"another class's index", [](std::string&, std::string& i) {
         ClassFolderFiles other(0xabcULL);
         const int gosha = other.Start("Гоша");
         for (int q = 1; q <= 10; ++q) other.Answer(gosha, q, '4');
         i = other.index;
       },
       kAsWithout,
       "ни одна его запись не совпала"},
      {"a teacher's file by that name", [](std::string&, std::string& i) { i = "Заметки\n" + i.substr(i.find('\n') + 1); },
       kAsWithout,
       "не индекс журнала"},
      {"a kill between the two writes of a final", [](std::string& j, std::string& i) {
         i.resize(RecordAt(i, static_cast<long long>(j.size() - FinalLines("Вера", 4).size())));
       },
       {kAnna, kBoris, kVera}, nullptr},
      {"a final's record torn by a kill and mended", [](std::string& j, std::string& i) {
         const std::size_t record = RecordAt(i, static_cast<long long>(j.size() - FinalLines("Вера", 4).size()));
         i.resize(record + 20);
         i += "\n";
       },
       {kAnna, kBoris, kVera}, "повреждённые записи (1)"},
      {"a later version's index", [](std::string&, std::string& i) { i = "proverka-index 3 x\n" + i.substr(i.find('\n') + 1); },
       kAsWithout,
       "более новой версией программы (версия 3)"},
      {"a copy with LF line ends", [](std::string& j, std::string&) {
         for (std::size_t at; (at = j.find("\r\n")) != std::string::npos;) j.erase(at, 1);
       },
       kAsWithout,
       "с заменой концов строк"},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClassFolderFiles folder = ThreeStudents();
    c.edit(folder.journal, folder.index);
    const std::vector<std::string> rows = c.rows.empty() ? Rows(ReadJournal(folder.journal)) : c.rows;
    for (const std::size_t chunk : {std::string_view::npos, std::size_t{7}}) {
      const JournalReading reading = ReadJournal(folder.journal, folder.index, chunk);
      EXPECT_EQ(Rows(reading), rows) << "chunk " << chunk;
      std::string said;
      for (const JournalWarning& w : reading.warnings) said += w.message + "\n";
      if (c.warning != nullptr) {
        EXPECT_NE(said.find(c.warning), std::string::npos) << said;
      }
    }
  }
}

// A whole class at once, in random turns, of a size a room holds or of a
// whole year group: every answer of every test is its own, in one row.
TEST(IndexedReport, AClassAnsweringInRandomTurnsKeepsEveryAnswer) {
  const auto option = [](int student, int question) { return static_cast<char>('1' + (student * 7 + question) % 4); };
  const auto name = [](int student) { return std::string(1, 'S').append(std::to_string(student)); };
  const struct {
    int students;
    unsigned seeds;
  } classes[] = {{25, 20}, {150, 3}};
  for (const auto& c : classes) {
    for (unsigned seed = 1; seed <= c.seeds; ++seed) {
      std::mt19937 random(seed);
      ClassFolderFiles folder;
      std::vector<int> runs;
      std::vector<int> next(static_cast<std::size_t>(c.students), 0);
      for (int s = 0; s < c.students; ++s) runs.push_back(folder.Start(name(s)));
      for (int left = c.students; left > 0;) {
        const int s = std::uniform_int_distribution<int>(0, c.students - 1)(random);
        int& at = next[static_cast<std::size_t>(s)];
        if (at == 11) continue;
        if (++at <= 10) folder.Answer(runs[static_cast<std::size_t>(s)], at, option(s, at));
        else folder.Final(runs[static_cast<std::size_t>(s)], name(s), 2 + s % 4), --left;
      }
      const JournalReading reading = ReadJournal(folder.journal, folder.index);
      ASSERT_EQ(reading.tests.size(), static_cast<std::size_t>(c.students)) << c.students << ", seed " << seed;
      for (const JournalTest& test : reading.tests) {
        const int student = std::stoi(test.name.substr(1));
        std::string expected;
        for (int q = 1; q <= 10; ++q) expected += option(student, q);
        std::string got;
        for (const std::string& a : test.answers) got += a;
        EXPECT_EQ(got, expected) << c.students << ", seed " << seed << ", " << test.name;
        EXPECT_EQ(test.note, "") << c.students << ", seed " << seed << ", " << test.name;
        EXPECT_EQ(test.run, student + 1) << "the runs are numbered as the journal's headers";
      }
    }
  }
}

// A test left open while the rest of the year took theirs, one after
// another, and finished after them: still one row, with its own number.
TEST(IndexedReport, ATestOpenWhileAYearOfOthersRanStaysOneRow) {
  ClassFolderFiles folder;
  const int first = folder.Start("Первый");
  for (int q = 1; q <= 5; ++q) folder.Answer(first, q, '1');
  constexpr int kOthers = 5000;
  for (int i = 0; i < kOthers; ++i) {
    const int other = folder.Start("Другой");
    for (int q = 1; q <= 10; ++q) folder.Answer(other, q, '2');
    folder.Final(other, "Другой", 2);
  }
  for (int q = 6; q <= 10; ++q) folder.Answer(first, q, '1');
  folder.Final(first, "Первый", 5);
  const JournalReading reading = ReadJournal(folder.journal, folder.index);
  ASSERT_EQ(reading.tests.size(), static_cast<std::size_t>(kOthers + 1));
  EXPECT_EQ(Rows(reading).front(), "1,1,Первый,1,1,1,1,1,1,1,1,1,1,5,");
  EXPECT_EQ(Rows(reading).back(), std::to_string(kOthers + 1) + ",1,Другой,2,2,2,2,2,2,2,2,2,2,2,");
}

// A class of 25 answering at once in random turns, through the index's own
// record code, each student choosing StudentOption's answers.
void ClassAtOnce(ClassFolderFiles& folder, unsigned seed, const std::string& prefix) {
  constexpr int kStudents = 25;
  std::mt19937 random(seed);
  std::vector<int> runs;
  std::vector<int> next(kStudents, 0);
  const auto name = [&prefix](int s) { return prefix + std::to_string(s); };
  for (int s = 0; s < kStudents; ++s) runs.push_back(folder.Start(name(s)));
  for (int left = kStudents; left > 0;) {
    const int s = std::uniform_int_distribution<int>(0, kStudents - 1)(random);
    if (next[s] == 11) continue;
    if (++next[s] <= 10) folder.Answer(runs[s], next[s], StudentOption(name(s), next[s]));
    else folder.Final(runs[s], name(s), 2 + s % 4), --left;
  }
}

// The journal's bytes that the records of `name`'s run describe, last first.
std::vector<std::pair<long long, long long>> LinesOf(const std::string& index, const std::string& name) {
  std::vector<std::pair<long long, long long>> lines;
  std::uint64_t run = 0;
  for (std::size_t start = index.find('\n') + 1, end; (end = index.find('\n', start)) != std::string::npos; start = end + 1) {
    const auto record = RunIndex::Parse(std::string_view(index).substr(start, end - start));
    if (!record) continue;
    if (record->operation == RunIndex::Operation::Header && record->name == name) run = record->run;
    if (record->run == run && run != 0) lines.insert(lines.begin(), {record->offset, record->length});
  }
  return lines;
}

// A school's mishaps after two lessons of a class, then a lesson of ten
// written by the program's own journal code: no answer is given to a student
// who did not give it, no name appears that this journal did not take, the
// new lesson is whole, and only a test that was touched is noted.
TEST(IndexedReport, AfterAMishapEveryAnswerIsItsOwnStudentsOrNoOnes) {
  using Files = std::pair<std::string, std::string>;  // the journal and its index
  const struct {
    const char* name;
    std::function<void(Files&)> mishap;
    const char* names;     // the old lessons whose students may be named
    int noted;             // how many old tests may be noted
    int whole;             // how many old tests must keep their names and all their answers
    const char* warning;   // a part of one warning, or nothing
  } cases[] = {
      {"nothing happened", [](Files&) {}, "ST", 0, 50, nullptr},
      {"last lesson's journal renamed to keep it", [](Files& f) { f.first.clear(); }, "", 0, 0, "записи прежнего журнала"},
      {"the journal emptied", [](Files& f) { f.first.clear(); }, "", 0, 0, "записи прежнего журнала"},
      {"another class's index copied beside the journal", [](Files& f) {
         ClassFolderFiles other(0xabc000ULL);
         ClassAtOnce(other, 99, "X");
         f.second = other.index;
       }, "ST", 0, 0, "записи прежнего журнала"},
      {"the journal restored from an older copy", [](Files& f) {
         f.first.resize(f.first.rfind("\r\n", f.first.size() * 3 / 4) + 2);
       }, "ST", 0, 0, "записи прежнего журнала"},
      {"one record's check broken", [](Files& f) {
         std::string& index = f.second;
         index[index.size() / 2 + index.substr(index.size() / 2).find('\n') - 1] ^= 1;
       }, "ST", 1, 49, "повреждённые записи (1)"},
      {"one answer digit changed by hand", [](Files& f) {
         const char option = StudentOption("S7", 4);
         const auto [at, length] = LinesOf(f.second, "S7")[7];
         f.first.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(length), AnswerLine(4, option == '1' ? '2' : '1'));
       }, "ST", 1, 49, "изменён после записи"},
      {"the first lesson cut off the top", [](Files& f) {
         f.first.erase(0, static_cast<std::size_t>(LinesOf(f.second, "T0").back().first));
       }, "T", 0, 25, "их, видимо, вырезали"},
      // Where a removed answer's next line is the same bytes, that line is
      // taken for the removed one's, and its own test misses it: noted, never
      // another answer.
      {"a whole test deleted", [](Files& f) {
         for (const auto& [at, length] : LinesOf(f.second, "S7")) {
           f.first.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
         }
       }, "ST", 10, 40, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ClassFolderFiles old;
    ClassAtOnce(old, 7, "S");
    ClassAtOnce(old, 8, "T");
    Files files{old.journal, old.index};
    c.mishap(files);
    WriteFile("test_rez.txt", files.first);
    WriteFile("test_rez.idx", files.second);
    for (int s = 0; s < 10; ++s) {
      const std::string name = "Новый " + std::to_string(s);
      ResultsJournal::WriteHeader(name);
      for (std::int16_t q = 1; q <= 10; ++q) ResultsJournal::WriteAnswer(q, std::string(1, StudentOption(name, q)));
      ResultsJournal::WriteFinal(name, 3);
    }
    const JournalReading reading = ReadJournal(ReadFile("test_rez.txt"), ReadFile("test_rez.idx"));
    int newTests = 0;
    int noted = 0;
    int whole = 0;
    for (const JournalTest& test : reading.tests) {
      const bool isNew = test.name.starts_with("Новый ");
      EXPECT_TRUE(isNew || test.name.empty() || std::string_view(c.names).find(test.name[0]) != std::string::npos)
          << test.name;
      for (std::size_t q = 0; q < test.answers.size(); ++q) {
        if (test.answers[q].empty() || test.name.empty()) continue;
        EXPECT_EQ(test.answers[q], std::string(1, StudentOption(test.name, static_cast<int>(q) + 1)))
            << test.name << ", question " << q + 1;
      }
      if (isNew) {
        ++newTests;
        EXPECT_EQ(test.answers.size(), 10U) << test.name;
        EXPECT_EQ(test.note, "") << test.name;
      } else if (test.note == kChanged) {
        ++noted;
      } else if (!test.name.empty() && test.note.empty() && test.answers.size() == 10 &&
                 std::none_of(test.answers.begin(), test.answers.end(), [](const std::string& a) { return a.empty(); })) {
        ++whole;
      }
    }
    EXPECT_EQ(newTests, 10);
    EXPECT_LE(noted, c.noted);
    EXPECT_GE(whole, c.whole);
    std::string said;
    for (const JournalWarning& w : reading.warnings) said += w.message + "\n";
    if (c.warning != nullptr) {
      EXPECT_NE(said.find(c.warning), std::string::npos) << said;
    }
  }
}

// A whole test cut out from between two others, as a teacher removes a
// trial run: said by name, and the tests around it untouched.
TEST(IndexedReport, AWholeTestRemovedIsSaidAndTheTestsAroundItAreNotNoted) {
  ClassFolderFiles folder;
  for (const char* name : {"Анна", "Борис", "Вера"}) {
    const int run = folder.Start(name);
    for (int q = 1; q <= 10; ++q) folder.Answer(run, q, '1');
    folder.Final(run, name, 5);
  }
  const std::string boris = JournalHeader() + AnswerLines("1111111111") + FinalLines("Борис", 5);
  std::string journal = folder.journal;
  journal.erase(journal.find(boris), boris.size());
  const JournalReading reading = ReadJournal(journal, folder.index);
  EXPECT_EQ(Rows(reading), (std::vector<std::string>{"1,1,Анна,1,1,1,1,1,1,1,1,1,1,5,", "2,1,Вера,1,1,1,1,1,1,1,1,1,1,5,"}));
  std::string said;
  for (const JournalWarning& w : reading.warnings) said += w.message + "\n";
  EXPECT_NE(said.find("тест «Борис» удалён из журнала"), std::string::npos) << said;
  EXPECT_EQ(said.find("изменён после записи"), std::string::npos) << said;
}

// A test left unfinished has its student's name all the same: the index
// took it down when the run started. A window's close, recorded in the
// index alone, is no line missing.
TEST(IndexedReport, AnUnfinishedTestKeepsItsName) {
  ClassFolderFiles folder;
  const int gleb = folder.Start("Глеб");
  const int dina = folder.Start("Дина");
  for (int q = 1; q <= 3; ++q) folder.Answer(gleb, q, '4'), folder.Answer(dina, q, '1');
  folder.Closed(gleb);
  // A name no student has is kept to its first KiB, whole letters, so that
  // the runs remembered stay small.
  std::string name(1023, 'x');
  for (int i = 0; i < 1000; ++i) name += "ж";
  const int long_ = folder.Start(name);
  folder.Answer(long_, 1, '2');
  folder.Closed(long_);
  const JournalReading reading = ReadJournal(folder.journal, folder.index);
  EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front().message;
  EXPECT_EQ(Rows(reading), (std::vector<std::string>{"1,1,Глеб,4,4,4,,,,,,,,,", "2,1,Дина,1,1,1,,,,,,,,,",
                                                      "3,1," + std::string(1023, 'x') + ",2,,,,,,,,,,,"}));
}

}  // namespace

namespace {

// Every output says how much of the journal its index placed, and what the
// reading passed over, in the same words.
TEST(ClassReading, SaysHowMuchOfTheJournalItsIndexPlaced) {
  const struct {
    const char* name;
    std::function<void(std::string& journal, std::string& index)> edit;
    std::vector<const char*> said;  // a part of each sentence, in order
  } cases[] = {
      {"as written", [](std::string&, std::string&) {}, {"охватывает весь журнал"}},
      {"no index", [](std::string&, std::string& i) { i.clear(); },
       {"нет индекса", "которые не удалось прочитать или отнести к тесту: 17"}},
      {"a record torn", [](std::string& j, std::string& i) {
         const std::size_t record = RecordAt(i, static_cast<long long>(j.size() - FinalLines("Вера", 4).size()));
         i.insert(i.begin() + static_cast<std::ptrdiff_t>(record + 20), '\n');
       },
       {"отнесено к тестам 32 из 33 ответов и итогов", "повреждённые записи"}},
      {"a line no program writes", [](std::string& j, std::string&) { j += "привет\r\n"; },
       {"охватывает весь журнал", "которые не удалось прочитать или отнести к тесту: 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ClassFolderFiles files = ThreeStudents();
    c.edit(files.journal, files.index);
    WriteFile("test_rez.txt", files.journal);
    if (!files.index.empty()) WriteFile("test_rez.idx", files.index);
    InputFile input("test_rez.txt");
    const std::vector<std::string> said =
        ReadTests(input, [](const JournalTest&) {}, [](const JournalWarning&) {}).Sentences();
    std::string all;
    for (const std::string& sentence : said) all += sentence + "\n";
    ASSERT_EQ(said.size(), c.said.size()) << all;
    for (std::size_t i = 0; i < said.size(); ++i) EXPECT_NE(said[i].find(c.said[i]), std::string::npos) << said[i];
  }
}

}  // namespace

namespace {

// A journal opened in a text editor and saved in UTF-8, with or without its
// byte-order mark and its CR LF ends: said in one message, and its names and
// grades read all the same, each test's answers too where the tests did not
// run at once.
TEST(IndexedReport, AJournalSavedAgainInUtf8IsNamedAndReadForNamesAndGrades) {
  const auto utf8 = [](const std::string& journal) { return Cp1251::Decode(journal); };
  const auto lf = [](std::string text) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  };
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> save;
    const char* said;
  } cases[] = {
      {"UTF-8", utf8, "в кодировке UTF-8, а программа"},
      {"UTF-8 with its mark", [&](const std::string& j) { return "\xEF\xBB\xBF" + utf8(j); }, "в кодировке UTF-8, а"},
      {"UTF-8 with LF ends", [&](const std::string& j) { return lf(utf8(j)); }, "UTF-8 с концами строк LF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ClassFolderFiles folder = ThreeStudents();
    const JournalReading reading = ReadJournal(c.save(folder.journal), folder.index);
    std::vector<std::string> namesAndGrades;
    for (const JournalTest& test : reading.tests) namesAndGrades.push_back(test.name + " " + test.grade);
    EXPECT_EQ(namesAndGrades, (std::vector<std::string>{"Анна 5", "Борис 2", "Вера 4"}));
    EXPECT_EQ(Rows(reading).back(), kVera);
    int told = 0;
    for (const JournalWarning& w : reading.warnings) {
      if (w.message.find("UTF-8") != std::string::npos) {
        ++told;
        EXPECT_NE(w.message.find(c.said), std::string::npos) << w.message;
      }
      EXPECT_EQ(w.message.find("LF, а программа пишет CR LF"), std::string::npos) << "said once: " << w.message;
    }
    EXPECT_EQ(told, 1);
  }
}

}  // namespace

namespace {

// The look over the index for its version lines finds the same ones however
// the file comes in pieces: each version line at a line's start after an LF,
// and none after a CR, inside a line, or cut off at the end.
TEST(IndexedReport, TheSectionsAreFoundInPiecesOfAnySize) {
  const std::string record = RunIndex::Line({RunIndex::Operation::Answer, 1, 5, 11, 2, ""});
  const std::string index = RunIndex::VersionLine(0) + record + RunIndex::VersionLine(300) + record + "x\r" +
                            RunIndex::VersionLine(1) + "x\r\n" + RunIndex::VersionLine(2) + "y " +
                            RunIndex::VersionLine(3) + record + RunIndex::VersionLine(100) + "proverka-index 2 7";
  const std::vector<long long> kept = {100, 100, std::numeric_limits<long long>::max()};
  for (std::size_t piece = 1; piece <= index.size(); piece = piece < 64 ? piece + 1 : piece * 2) {
    SectionScan scan;
    for (std::size_t at = 0; at < index.size(); at += piece) scan.Feed(std::string_view(index).substr(at, piece));
    EXPECT_EQ(scan.Limits(), kept) << "pieces of " << piece;
  }
}

}  // namespace
