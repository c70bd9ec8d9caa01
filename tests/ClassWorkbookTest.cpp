#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "ClassResults.h"
#include "Cp1251.h"
#include "ClassWorkbook.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestSystem.h"
#include "ZipFiles.h"

namespace {

// The process in a Russian locale, as a program with a window runs in a
// Russian desktop, for as long as this lives.
class RussianLocale {
 public:
  RussianLocale() : taken_(std::setlocale(LC_ALL, DecimalCommaLocale()) != nullptr) {}
  RussianLocale(const RussianLocale&) = delete;
  RussianLocale& operator=(const RussianLocale&) = delete;
  ~RussianLocale() { std::setlocale(LC_ALL, "C"); }
  bool Taken() const { return taken_; }

 private:
  bool taken_;
};

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

}  // namespace

// The C library writes a decimal comma in a Russian locale; the page's and
// the workbook's numbers keep their point, or a spreadsheet reads no number.
TEST(ClassWorkbook, NumbersKeepTheirDecimalPointInARussianLocale) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  WriteFile("test_rez.txt", JournalHeader() + AnswerLines("1111111111") + FinalLines("Аня", 5) + JournalHeader() +
                                AnswerLines("2111111111") + FinalLines("Боря", 5));
  std::string book;
  {
    const RussianLocale russian;
    ASSERT_TRUE(russian.Taken()) << DecimalCommaLocale();
    char printed[8];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    ASSERT_STREQ(printed, "0,5");  // the locale took
    EXPECT_EQ(Decimal(0.25), "0.25");
    WriteClassWorkbook("book.xlsx", "test_rez.txt", "vopros.txt", [](const JournalWarning&) {}, "");
    book = ReadFile("book.xlsx");
  }
  // Question 1: one right of two.
  const std::string questions = ZipEntry(book, "xl/worksheets/sheet2.xml");
  EXPECT_NE(questions.find("<v>0.5</v>"), std::string::npos) << questions;
  EXPECT_EQ(questions.find("<v>0,5</v>"), std::string::npos) << questions;
}

// A cell holds at most 32,767 characters, as spreadsheets allow: a longer
// name is cut there rather than costing the whole workbook.
TEST(ClassWorkbook, ANameLongerThanACellHoldsIsCut) {
  TempFolder folder;
  WriteFile("test_rez.txt", JournalHeader() + AnswerLines("1111111111") +
                                Cp1251::Encode("Окончательный результат\r\n" + Repeated("Ж", 40000) + " 2 \r\n"));
  EXPECT_EQ(WriteClassWorkbook("book.xlsx", "test_rez.txt", std::nullopt, [](const JournalWarning&) {}, ""), 1);
  const std::string sheet = ZipEntry(ReadFile("book.xlsx"), "xl/worksheets/sheet1.xml");
  const std::string kept = Repeated("Ж", 32767);
  EXPECT_NE(sheet.find("<t>" + kept + "</t>"), std::string::npos);
}
