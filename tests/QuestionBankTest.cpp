#include "QuestionBank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cp1251.h"
#include "TempFolder.h"

namespace {

std::string Bank(const char* file) { return ReadFile(std::string(BANKS) + "/" + file); }

std::vector<std::string> Whys(const ::Bank& bank) {
  std::vector<std::string> whys;
  for (const SkippedQuestion& s : bank.skipped) whys.push_back(std::to_string(s.line) + " " + s.why);
  return whys;
}

// A bank written from GIFT's published syntax: the multiple-choice questions
// with four options and one right come in as Moodle reads them (titles,
// comments, categories, escapes, HTML and feedback understood); every other
// kind is skipped with its line and the reason.
TEST(QuestionBank, ReadsGiftAsMoodleDoes) {
  const ::Bank bank = ReadBank(Bank("geography.gift"), BankFormat::Gift);
  const std::vector<BankQuestion> expected = {
      {4, "Столица России —", {"Санкт-Петербург", "Москва", "Новосибирск", "Казань"}, 2},
      {11, "Какая формула у воды?", {"H2O", "CO2", "NaCl", "O2"}, 1},
      {19, "Сколько будет 2 = 2?", {"1", "3", "4", "5"}, 3},
      {21, "Знаки { } ~ # : в тексте", {"верно: да", "нет", "может быть", "не знаю"}, 1},
  };
  ASSERT_EQ(bank.usable.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(bank.usable[i].line, expected[i].line);
    EXPECT_EQ(bank.usable[i].text, expected[i].text);
    EXPECT_EQ(bank.usable[i].options, expected[i].options);
    EXPECT_EQ(bank.usable[i].right, expected[i].right);
  }
  EXPECT_EQ(Whys(bank), (std::vector<std::string>{
                            "28 это вопрос «верно/неверно»",
                            "30 это вопрос с кратким ответом: неверных вариантов нет",
                            "32 это вопрос на соответствие",
                            "34 это числовой вопрос",
                            "36 это эссе: вариантов ответа нет",
                            "38 ответы стоят внутри текста (вопрос с пропуском)",
                            "40 у вариантов частичные баллы, а в тесте верен ровно один",
                            "42 вариантов 3, а в тесте их четыре",
                            "44 верных вариантов 2, а нужен один",
                        }));
  EXPECT_EQ(bank.skipped[0].start, "Солнце — звезда. {T}");
}

TEST(QuestionBank, ReadsAikenAsMoodleDoes) {
  const ::Bank bank = ReadBank(Bank("planets.aiken"), BankFormat::Aiken);
  ASSERT_EQ(bank.usable.size(), 2u);
  EXPECT_EQ(bank.usable[0].text, "Какая планета ближе всех к Солнцу?");
  EXPECT_EQ(bank.usable[0].options, (std::array<std::string, 4>{"Венера", "Меркурий", "Марс", "Земля"}));
  EXPECT_EQ(bank.usable[0].right, 2);
  EXPECT_EQ(bank.usable[1].options[1], "4");  // "B)" as well as "B."
  EXPECT_EQ(Whys(bank), (std::vector<std::string>{"15 вариантов не четыре", "23 нет строки ANSWER: в конце"}));
}

// A bank is told by what it holds; the program's own question file, or
// other text with braces in it, is none.
TEST(QuestionBank, TellsABankByItsContent) {
  EXPECT_EQ(BankFormatOf(Bank("geography.gift")), BankFormat::Gift);
  EXPECT_EQ(BankFormatOf(Bank("planets.aiken")), BankFormat::Aiken);
  EXPECT_EQ(BankFormatOf(Cp1251::Decode(ReadFile(SAMPLE_QUESTIONS))), std::nullopt);
  EXPECT_EQ(BankFormatOf("Сколько будет {x}?\nответ\n"), std::nullopt);
  EXPECT_EQ(BankFormatOf(""), std::nullopt);
}

TEST(QuestionBank, PicksByNumbersAndRanges) {
  EXPECT_EQ(ParsePick("1,4,7-14", 20), (std::vector<int>{1, 4, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(ParsePick(" 3 , 2 ", 3), (std::vector<int>{3, 2}));
  for (const char* bad : {"", "0", "3-2", "21", "1,,2", "a", "1-", "-3", "99999999"}) {
    EXPECT_EQ(ParsePick(bad, 20), std::nullopt) << bad;
  }
}

}  // namespace
