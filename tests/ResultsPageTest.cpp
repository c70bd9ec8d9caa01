#include "ResultsPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <vector>

#include "ClassResults.h"
#include "Cp1251.h"
#include "JournalReport.h"
#include "QuestionFile.h"
#include "TestFiles.h"

namespace {

AnswerKey KeyOf(const std::string& key) { return AnswerKey(LoadQuestionBytes(QuestionFileBytes(key), "vopros.txt")); }

JournalTest ATest(const std::string& name, const std::string& options, const std::string& grade) {
  JournalTest test;
  test.run = 1;
  test.name = name;
  for (const char c : options) test.answers.emplace_back(1, c);
  test.grade = grade;
  return test;
}

// The width attributes of the bars of one chart, top to bottom.
std::vector<int> BarWidths(const std::string& page, const std::string& barClass) {
  std::vector<int> widths;
  const std::regex bar("<div class=\"bar " + barClass + "\" style=\"width: ([0-9]+)px\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), bar); it != std::sregex_iterator(); ++it) {
    widths.push_back(std::stoi((*it)[1]));
  }
  return widths;
}

TEST(ClassResults, CountsGradesAndHowEachQuestionWent) {
  const AnswerKey key = KeyOf("1");
  ClassSummary summary;
  const std::vector<JournalTest> tests = {ATest("Анна", "1111111111", "5"), ATest("Борис", "1111122222", "3"),
                                          ATest("Вера", "112", "")};
  for (const JournalTest& test : tests) summary.Add(test, &key);
  EXPECT_EQ(summary.Tests(), 3);
  EXPECT_EQ(summary.WithGrade(5), 1);
  EXPECT_EQ(summary.WithGrade(3), 1);
  EXPECT_EQ(summary.WithGrade(4), 0);
  EXPECT_EQ(summary.Unfinished(), 1);
  std::vector<int> order;
  for (const auto& q : summary.HardestFirst()) order.push_back(q.number);
  EXPECT_EQ(order, (std::vector<int>{6, 7, 8, 9, 10, 1, 2, 3, 4, 5}));
  EXPECT_EQ(RightAnswers(tests[1], key), "5");
  EXPECT_EQ(RightAnswers(tests[2], key), "2");
  const std::string csv = QuestionSummaryCsv(summary, key);
  EXPECT_NE(csv.find("\r\n3,Вопрос 3,1,2,2,100,"), std::string::npos) << csv;  // Вера's three answers are left out
  EXPECT_NE(csv.find("\r\n6,Вопрос 6,1,2,1,50,"), std::string::npos) << csv;
}

// The item analysis of twelve tests, worked by hand (key: option 1 for every
// question): which options drew the class, the discrimination of each
// question, and the test's reliability. Question 1, say: the top 27 %, 3.24
// tests, are the scores 10, 9 and 8 and a quarter of the 7, all right; the
// bottom are the 0 (wrong), 1 and 2 (right) and 0.24 of the two 3s, one of
// them right: 2.12 of 3.24, so 1 - 0.654 = 0.35.
TEST(ClassResults, ItemAnalysisOfTwelveTests) {
  const AnswerKey key = KeyOf("1");
  ClassSummary summary;
  for (const char* answers : {"1111111111", "1111111112", "1111111122", "1111111222", "1111112222", "1111122223",
                              "1111222233", "1112222334", "1122223344", "1222233444", "2222333444", "2123412341"}) {
    summary.Add(ATest("", answers, "3"), &key);
  }
  summary.Add(ATest("", "11111", ""), &key);  // unfinished: a test, but in no figure of a question
  EXPECT_EQ(summary.Complete(), 12);
  const struct {
    std::array<long long, ClassSummary::kOptions> chose;
    double discrimination;
  } expected[] = {
      {{10, 2, 0, 0}, 0.3457}, {{10, 2, 0, 0}, 0.6173}, {{8, 4, 0, 0}, 0.9630}, {{7, 4, 1, 0}, 1.0},
      {{6, 4, 1, 1}, 1.0},     {{6, 4, 2, 0}, 0.9630},  {{4, 5, 3, 0}, 1.0},    {{3, 4, 3, 2}, 0.9259},
      {{2, 4, 2, 4}, 0.6173},  {{2, 4, 2, 4}, 0.2716},
  };
  const std::vector<ClassSummary::Question> questions = summary.Questions();
  for (int q = 0; q < 10; ++q) {
    SCOPED_TRACE(q + 1);
    EXPECT_EQ(questions[static_cast<std::size_t>(q)].chose, expected[q].chose);
    EXPECT_NEAR(summary.Discrimination(q + 1).value(), expected[q].discrimination, 0.0001);
  }
  EXPECT_NEAR(summary.Reliability().value(), 0.8847, 0.0001);
  const std::string csv = QuestionSummaryCsv(summary, key);
  EXPECT_NE(csv.find("\r\n1,Вопрос 1,1,12,10,83,10,2,0,0,0,0.35\r\n"), std::string::npos) << csv;
  EXPECT_TRUE(csv.ends_with("\r\nнадёжность (KR-20),0.88\r\n")) << csv;
  // The page prints them as Russian does, with a decimal comma.
  const std::string page = ResultsPage::Start({"test_rez.txt", "vopros.txt", "23.12.2026, 20:01", {}}, summary, &key);
  EXPECT_NE(page.find("<td>0,35</td></tr>"), std::string::npos) << page;
  EXPECT_NE(page.find("Надёжность теста (KR-20): 0,88."), std::string::npos) << page;
}

// A question the weak answer and the strong do not tells them apart
// backwards: its discrimination is below zero, printed with a minus sign.
TEST(ClassResults, ADiscriminationBelowZeroHasAMinusSign) {
  const AnswerKey key = KeyOf("1");
  ClassSummary summary;
  for (int i = 0; i < 5; ++i) {
    summary.Add(ATest("", "2111111111", "4"), &key);
    summary.Add(ATest("", "1222222222", "2"), &key);
  }
  EXPECT_DOUBLE_EQ(summary.Discrimination(1).value(), -1.0);
  const std::string page = ResultsPage::Start({"test_rez.txt", "vopros.txt", "23.12.2026, 20:01", {}}, summary, &key);
  EXPECT_NE(page.find("<td>\u22121,00</td></tr>"), std::string::npos) << page;
}

// With no complete test there is nothing to analyse; with scores all the
// same, no reliability; an answer that is not an option is counted apart.
TEST(ClassResults, ItemAnalysisWithTooLittleToGoOn) {
  const AnswerKey key = KeyOf("1");
  ClassSummary none;
  none.Add(ATest("", "111", ""), &key);
  EXPECT_FALSE(none.Discrimination(1).has_value());
  EXPECT_FALSE(none.Reliability().has_value());
  ClassSummary same;
  for (int i = 0; i < 3; ++i) same.Add(ATest("", "1111122222", "3"), &key);
  same.Add(ATest("", "111112222x", "3"), &key);
  EXPECT_FALSE(same.Reliability().has_value());
  EXPECT_DOUBLE_EQ(same.Discrimination(1).value(), 0.0);
  EXPECT_EQ(same.Questions()[9].otherAnswer, 1);
  EXPECT_NE(QuestionSummaryCsv(none, key).find("\r\nнадёжность (KR-20),\r\n"), std::string::npos);
}

// A key with a space, a padded number or a zero is never right, as in the program.
TEST(ClassResults, JudgesAnswersAsTheProgramDoes) {
  for (const std::string key : {"1 ", " 1", "01"}) {
    EXPECT_EQ(RightAnswers(ATest("", "1111111111", "2"), KeyOf(key)), "0") << "key «" << key << "»";
  }
}

TEST(ReportCsv, WithAKeyGivesEachTestsRightAnswers) {
  const std::string journal = JournalHeader() + AnswerLines("1111122222") + FinalLines("Анна", 3);
  const JournalTest test = ReadJournal(journal).tests.at(0);
  EXPECT_NE(CsvHeader(true).find(",оценка,верных,замечание\r\n"), std::string::npos);
  EXPECT_EQ(CsvRow(test, RightAnswers(test, KeyOf("1"))), "1,1,Анна,1,1,1,1,1,2,2,2,2,2,3,5,\r\n");
}

TEST(ResultsPage, ShowsTextFromTheJournalAsTyped) {
  ResultsPage::Notes notes;
  // A notice quotes a name from the index, which is as outside as the journal.
  const std::string page = ResultsPage::Start({"журнал <1>.txt", "", "23.12.2026, 20:01", {"тест «<i>Оля</i>» изменён"}},
                                              ClassSummary(), nullptr) +
                           ResultsPage::Row(ATest("<script>alert('x')</script> & \"Петя\"", "1", "5"), nullptr, notes) +
                           ResultsPage::End(notes);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;Петя&quot;"), std::string::npos);
  EXPECT_NE(page.find("журнал &lt;1&gt;.txt"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"notice\">тест «&lt;i&gt;Оля&lt;/i&gt;» изменён</p>"), std::string::npos);
}

TEST(ResultsPage, BarsKeepTheDataInProportion) {
  const AnswerKey key = KeyOf("1");
  ClassSummary summary;
  for (const auto& [options, grade] : std::vector<std::pair<std::string, std::string>>{
           {"1111111111", "5"}, {"1111111112", "5"}, {"1111111122", "5"}, {"1111112222", "4"}, {"2222222222", "2"},
           {"1122222222", "2"}}) {
    summary.Add(ATest("", options, grade), &key);
  }
  const std::string page = ResultsPage::Start({"test_rez.txt", "vopros.txt", "23.12.2026, 20:01", {}}, summary, &key);
  EXPECT_NE(page.find("ответы сверены с файлом вопросов «vopros.txt»; страница сделана 23.12.2026, 20:01."),
            std::string::npos);
  // Grades 5, 4, 3, 2: three, one, none and two tests.
  const int w = ResultsPage::kBarWidth;
  EXPECT_EQ(BarWidths(page, "grade-bar"), (std::vector<int>{w, w / 3, 0, w * 2 / 3}));
  // Hardest first: question 10 (one of six right), 9 (two), 7 and 8 (three), 3 to 6 (four), 1 and 2 (five).
  EXPECT_EQ(BarWidths(page, "question-bar"), (std::vector<int>{w / 6, w * 2 / 6, w * 3 / 6, w * 3 / 6, w * 4 / 6,
                                                                w * 4 / 6, w * 4 / 6, w * 4 / 6, w * 5 / 6, w * 5 / 6}));
  // The table's head gives each question's right option under its number.
  EXPECT_NE(page.find("<tr><th colspan=\"2\">верный ответ</th><th>1</th><th>1</th>"), page.npos);
  // Each bar says which question it is in its words, not only its number.
  EXPECT_NE(page.find(">10. Вопрос 10</th>"), page.npos);
  EXPECT_LT(page.find(">10. Вопрос 10</th>"), page.find(">9. Вопрос 9</th>"));
  // The analysis: the right option marked among the counts; too few tests to mean much.
  EXPECT_NE(page.find("<td class=\"name\">1. Вопрос 1</td><td>1</td><td class=\"right\">5 ✓</td><td>1</td>"),
            page.npos);
  EXPECT_NE(page.find("Законченных тестов меньше 10"), page.npos);
}

// What the journal cannot show as text is shown so that the page stays valid
// HTML, and an empty name or grade says what it means.
TEST(ResultsPage, SaysWhatABlankMeansAndKeepsControlCharactersOut) {
  const struct {
    const char* name;
    JournalTest test;
    const char* shows;
  } cases[] = {
      {"NUL, ESC and DEL", ATest(std::string("a\0b\x1B[31mc\x7F", 10), "1", "5"), "<td class=\"name\">a?b?[31mc?</td>"},
      {"an unassigned Windows-1251 byte", ATest("Ол\xC2\x98я", "1", "5"), "<td class=\"name\">Ол?я</td>"},
      {"no name", ATest("", "1", "5"), "<td class=\"name\"><span class=\"note\">(без имени)</span></td>"},
      {"an unfinished test", ATest("Оля", "12", ""), "<td class=\"note\">не закончен</td>"},
  };
  for (const auto& c : cases) {
    ResultsPage::Notes notes;
    const std::string row = ResultsPage::Row(c.test, nullptr, notes);
    EXPECT_NE(row.find(c.shows), std::string::npos) << c.name << "\n" << row;
  }
}

// A teacher reads a test's number as one: the run, and a repeat's place in
// it after a point; a question is labelled with its whole text, however long.
TEST(ResultsPage, NumbersATestAsOneAndLabelsAQuestionWhole) {
  const struct {
    long run;
    long test;
    const char* shows;
  } numbers[] = {{1, 1, "<tr><td>1</td><td class=\"name\">"}, {12, 1, "<tr><td>12</td><td class=\"name\">"},
                 {3, 2, "<tr><td>3.2</td><td class=\"name\">"}};
  for (const auto& n : numbers) {
    JournalTest test = ATest("Оля", "1", "5");
    test.run = n.run;
    test.test = n.test;
    ResultsPage::Notes notes;
    const std::string row = ResultsPage::Row(test, nullptr, notes);
    EXPECT_TRUE(row.starts_with(n.shows)) << row;
  }
  std::string bytes = QuestionFileBytes("1");
  const std::string longest = "При какой температуре по шкале Цельсия замерзает чистая вода при нормальном давлении?";
  const std::string seventh = Cp1251::Encode("Вопрос 7\r\n");
  bytes.replace(bytes.find(seventh), seventh.size(), Cp1251::Encode(longest + "\r\n"));
  const AnswerKey key(LoadQuestionBytes(bytes, "vopros.txt"));
  ClassSummary summary;
  summary.Add(ATest("", "1111111111", "5"), &key);
  const std::string page = ResultsPage::Start({"test_rez.txt", "vopros.txt", "24.12.2026, 10:00", {}}, summary, &key);
  EXPECT_NE(page.find(">7. " + longest + "</th>"), page.npos);
  EXPECT_NE(page.find("<td class=\"name\">7. " + longest + "</td>"), page.npos);
}

TEST(ResultsPage, MarksAnswersAndLeavesOutThoseThatCannotBePlaced) {
  const AnswerKey key = KeyOf("2");
  ResultsPage::Notes notes;
  const std::string marked = ResultsPage::Row(ATest("Анна", "2213", "3"), &key, notes);
  EXPECT_EQ(std::count(marked.begin(), marked.end(), '\n'), 1);
  EXPECT_NE(marked.find("<td class=\"right\" title=\"верно\">2 ✓</td><td class=\"right\" title=\"верно\">2 ✓</td>"
                        "<td class=\"wrong\" title=\"неверно\">1 ✗</td><td class=\"wrong\" title=\"неверно\">3 ✗</td>"
                        "<td></td>"),
            std::string::npos)
      << marked;
  JournalTest overlapped = ATest("Борис", "", "4");
  overlapped.note = "тест шёл одновременно с другим";
  const std::string row = ResultsPage::Row(overlapped, &key, notes);
  std::string tenEmpty;
  for (int q = 0; q < 10; ++q) tenEmpty += "<td></td>";
  EXPECT_NE(row.find("Борис</td>" + tenEmpty + "<td>4</td><td></td><td class=\"note\">примечание 1</td>"),
            std::string::npos)
      << row;
}

// A note is short in its cell, a number, and given in full once, below the
// table, however many rows have it.
TEST(ResultsPage, GivesEachNoteInFullOnceBelowTheTable) {
  ResultsPage::Notes notes;
  std::string rows;
  for (const char* note : {"тест шёл одновременно с другим", "", "ответов нет", "тест шёл одновременно с другим"}) {
    JournalTest test = ATest("Анна", "1", "2");
    test.note = note;
    rows += ResultsPage::Row(test, nullptr, notes);
  }
  const std::string end = ResultsPage::End(notes);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 4);
  EXPECT_EQ(rows.find("одновременно"), std::string::npos) << rows;
  EXPECT_NE(rows.find("<td class=\"note\">примечание 2</td>"), std::string::npos) << rows;
  EXPECT_NE(end.find("Примечание 1: тест шёл одновременно с другим.</p>\n<p class=\"note\">Примечание 2: ответов нет."),
            std::string::npos)
      << end;
}

}  // namespace
