#include "ClassWorkbook.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ClassGrades.h"
#include "ClassList.h"
#include "ClassPage.h"
#include "ClassResults.h"
#include "FileError.h"
#include "Markup.h"
#include "SystemFile.h"
#include "Utf8.h"
#include "XlsxBook.h"

namespace {

// A cell holds at most this many characters; a longer name is cut.
constexpr std::size_t kCellCharacters = 32767;
// Columns are sized to their text, up to this many characters.
constexpr std::size_t kWidestColumn = 50;

[[noreturn]] void ThrowCannotWrite(const std::string& name, const std::string& why) {
  throw FileError("не удалось записать таблицу «" + name + "»: " + why + ". Файл не изменён.");
}

[[noreturn]] void ThrowCannotWrite(const std::string& name, const Sys::Status& status) {
  ThrowCannotWrite(name, WriteFailure(name, status));
}

// A number with its thousands apart, as a message writes it: "1 048 575".
std::string Grouped(long long number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

// Digits as the program writes a number: no sign, no leading zero, and few
// enough to be exact in a spreadsheet.
bool IsWholeNumber(const std::string& text) {
  return !text.empty() && text.size() <= 9 && (text[0] != '0' || text.size() == 1) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A column's name as a sheet's header shows it, its first letter capital
// (the CSV keeps its own lower-case names).
std::string Capitalised(std::string text) {
  if (text.empty()) return text;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first >= 'a' && first <= 'z') {
    text[0] = static_cast<char>(first - 'a' + 'A');
  } else if (text.size() >= 2 && first == 0xD0 && static_cast<unsigned char>(text[1]) >= 0xB0) {
    text[1] = static_cast<char>(static_cast<unsigned char>(text[1]) - 0x20);  // а–п
  } else if (text.size() >= 2 && first == 0xD1 && static_cast<unsigned char>(text[1]) < 0x90) {
    text[0] = static_cast<char>(0xD0);  // р–я
    text[1] = static_cast<char>(static_cast<unsigned char>(text[1]) + 0x20);
  }
  return text;
}

// What every printed page of a sheet says above its rows: the class's
// folder, the sheet, the key the answers were checked with and the day.
struct PrintedTitle {
  std::string folder;
  std::string key;
  std::string date;
};

// A header's text, where "&" starts a code, and which may hold only so much.
std::string HeaderText(std::string_view text, std::size_t most) {
  std::string escaped;
  for (const char c : Utf8::Shorten(std::string(text), most)) {
    escaped += c;
    if (c == '&') escaped += '&';
  }
  return escaped;
}

using Style = XlsxBook::Style;

// One sheet, written a row at a time from the top; each column's width
// follows its widest text. A text wraps within its column's width and a
// number stands in the middle of its own, apart from the text beside it.
class Sheet {
 public:
  Sheet(XlsxBook& book, const char* title, const PrintedTitle& printed) : book_(book), title_(title), printed_(printed) {
    book_.BeginSheet(title_);
  }

  void Text(const std::string& text, Style style = Style::Text) {
    const std::string shown = Visible(text);
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < shown.size() && characters < kCellCharacters; ++characters) Utf8::Next(shown, end);
    Column(characters);
    book_.Text(std::string_view(shown).substr(0, end), style);
  }

  void Number(double value, std::size_t characters, Style style = Style::Whole) {
    Column(characters);
    book_.Number(value, style);
  }

  // A number where the text is one, as the program writes them; else text.
  void NumberOrText(const std::string& text) {
    if (IsWholeNumber(text)) return Number(static_cast<double>(std::stoll(text)), text.size());
    Text(text);
  }

  void Skip() {
    ++column_;
    book_.Skip();
  }

  // A row as tall as its longest text wraps to, which the spreadsheets do
  // not work out from the cells themselves.
  void NextRow() {
    book_.EndRow(lines_);
    ++rows_;
    column_ = 0;
    lines_ = 1;
  }
  long long Rows() const { return rows_; }

  // The header stays in view, and the first `frozen` columns beside the
  // rest; optionally a filter over every row. On paper the sheet is one page
  // wide and as many long, in landscape on A4, in a grid, under a title, the
  // header on every page and the page's number at its foot.
  void Finish(bool filter, int frozen) {
    XlsxBook::Layout layout;
    for (const std::size_t width : widths_) layout.widths.push_back(static_cast<double>(std::min(width, kWidestColumn) + 2));
    layout.frozenColumns = frozen;
    layout.filter = filter && !widths_.empty();
    constexpr std::size_t kShown = 90;
    layout.header = "&L&8" + HeaderText(printed_.folder, kShown) + "&C&12&\"-,Bold\"" + HeaderText(title_, kShown) + "&R&8" +
                    HeaderText(printed_.key + ", " + printed_.date, kShown);
    layout.footer = "&C&8Страница &P из &N";
    book_.EndSheet(layout);
  }

 private:
  void Column(std::size_t characters) {
    if (widths_.size() <= column_) widths_.resize(column_ + 1, 0);
    widths_[column_] = std::max(widths_[column_], characters);
    // A column is as wide as its text up to the widest, where a text wraps.
    lines_ = std::max(lines_, (characters + kWidestColumn - 1) / kWidestColumn);
    ++column_;
  }

  XlsxBook& book_;
  std::string title_;
  const PrintedTitle& printed_;
  long long rows_ = 0;
  std::size_t column_ = 0;
  std::size_t lines_ = 1;
  std::vector<std::size_t> widths_;
};

// `listed`, with a class list, is what it says of the name, in a column beside it.
void WriteTest(Sheet& sheet, const JournalTest& test, const AnswerKey* key, const std::optional<std::string>& listed) {
  sheet.Number(static_cast<double>(test.run), std::to_string(test.run).size());
  sheet.Number(static_cast<double>(test.test), std::to_string(test.test).size());
  sheet.Text(test.name);
  if (listed) sheet.Text(*listed);
  for (std::size_t q = 0; q < QuestionTable::kRecords; ++q) {
    if (q < test.answers.size()) {
      sheet.NumberOrText(test.answers[q]);
    } else {
      sheet.Skip();
    }
  }
  sheet.NumberOrText(test.grade);
  if (key != nullptr) sheet.NumberOrText(RightAnswers(test, *key));
  sheet.Text(test.note);
  sheet.NextRow();
}

void WriteQuestions(Sheet& sheet, const std::vector<TableRow>& table) {
  for (const TableRow& row : table) {
    for (const TableCell& cell : row) {
      switch (cell.kind) {
        case TableCell::Kind::Text:
          if (sheet.Rows() == 0) {
            sheet.Text(Capitalised(cell.text), Style::Header);
          } else {
            sheet.Text(cell.text);
          }
          break;
        case TableCell::Kind::Whole: sheet.Number(cell.value, cell.text.size()); break;
        case TableCell::Kind::Fraction: sheet.Number(cell.value, cell.text.size(), Style::Fraction); break;
        case TableCell::Kind::Percent: sheet.Number(cell.value, cell.text.size() + 1, Style::Percent); break;
      }
    }
    sheet.NextRow();
  }
  sheet.Finish(false, 2);  // the question's number and text
}

// The class list's grades, as --grades prints them.
void WriteLedger(Sheet& sheet, const GradesTable& ledger) {
  for (const std::string& h : ledger.header) sheet.Text(h, Style::Header);
  sheet.NextRow();
  for (const std::vector<std::string>& row : ledger.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (ledger.numbers[c]) {
        sheet.NumberOrText(row[c]);
      } else {
        sheet.Text(row[c]);
      }
    }
    sheet.NextRow();
  }
  sheet.Finish(true, 1);  // the name
}

std::optional<std::string> NotOurWorkbook(Sys::File& file, long long size) {
  const auto length = static_cast<long long>(kWorkbookMark.size());
  std::string end(kWorkbookMark.size(), '\0');
  std::size_t got = 0;
  if (size >= length && file.ReadAt(size - length, end.data(), end.size(), got).Ok() && got == end.size() &&
      end == kWorkbookMark) {
    return std::nullopt;
  }
  return std::string("в нём нет отметки, которую ставит на свои таблицы proverka-report (таблицу, сохранённую "
                     "заново в Excel или Calc, программа считает вашей)");
}

}  // namespace

OwnKind WorkbookKind() { return {"таблица итогов, записанная proverka-report", NotOurWorkbook}; }

long long WriteClassWorkbook(const std::string& name, const std::string& journal, const std::optional<std::string>& keyFile,
                             const JournalReader::OnWarning& onWarning, const std::string& retry, const TestFilter& include,
                             JournalNotices* told) {
  const std::unique_ptr<AnswerKey> key = KeyForOutput(name, WorkbookKind(), journal, keyFile, retry);
  Sys::Replacement out;
  if (const Sys::Status s = out.Begin(name); !s.Ok()) ThrowCannotWrite(name, s);
  Sys::ScratchFolder scratch;
  if (const Sys::Status s = scratch.Make(); !s.Ok()) {
    ThrowCannotWrite(name, "не удалось создать временную папку для сборки таблицы: " + SystemReason(s));
  }
  // Every byte of the workbook goes to its replacement as it is made.
  XlsxBook book([&out, &name](std::string_view bytes) {
                  if (const Sys::Status s = out.Write(bytes); !s.Ok()) ThrowCannotWrite(name, s);
                },
                [&name](const std::string& why) { ThrowCannotWrite(name, why); }, scratch.Path());
  const PrintedTitle printed{"Папка класса: " + FolderOf(journal),
                             keyFile ? "ответы сверены с " + *keyFile : std::string("без файла вопросов"), MadeOn()};

  const std::optional<ClassList> list = ReadClassList(ClassListBeside(journal));
  std::optional<ClassGrades> grades;
  if (list) grades.emplace(*list, key.get());
  Sheet results(book, "Результаты", printed);
  std::vector<std::string> columns = ResultColumns(key != nullptr);
  if (list) columns.insert(columns.begin() + 3, "по списку");
  for (const std::string& column : columns) results.Text(Capitalised(column), Style::Header);
  results.NextRow();
  ClassSummary summary;
  InputFile input(journal);
  const JournalNotices notices = ReadTests(
      input,
      [&](const JournalTest& test) {
        if (results.Rows() >= kSheetRows) {
          ThrowCannotWrite(name, "в журнале больше " + Grouped(kSheetRows - 1) +
                                     " тестов, а больше строк лист таблицы не вмещает. Возьмите таблицу CSV: "
                                     "proverka-report " + journal + " > итоги.csv");
        }
        summary.Add(test, key.get());
        WriteTest(results, test, key.get(), grades ? std::optional(grades->Add(test)) : std::nullopt);
      },
      onWarning, include);
  results.Finish(true, list ? 4 : 3);  // run, test and name, and the listed one
  if (key) {
    Sheet questions(book, "Вопросы", printed);
    WriteQuestions(questions, QuestionSummaryTable(summary, *key));
  }
  if (grades) {
    Sheet ledger(book, "Ведомость", printed);
    WriteLedger(ledger, grades->Table());
  }
  // What the reading said of the journal as a whole, a sentence a row.
  Sheet said(book, "Журнал", printed);
  said.Text("О журнале", Style::Header);
  said.NextRow();
  for (const std::string& sentence : notices.Sentences()) {
    said.Text(sentence);
    said.NextRow();
  }
  said.Finish(false, 0);
  book.Finish(kWorkbookMark);
  if (const Sys::Status s = out.Commit(); !s.Ok()) ThrowCannotWrite(name, s);
  if (told != nullptr) *told = notices;
  return summary.Tests();
}
