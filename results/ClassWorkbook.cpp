#include "ClassWorkbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ClassGrades.h"
#include "ClassList.h"
#include "ClassPage.h"
#include "ClassResults.h"
#include "FileError.h"
#include "Markup.h"
#include "SystemFile.h"
#include "SystemProcess.h"
#include "Utf8.h"

namespace {

// A cell holds at most this many characters; a longer name is cut.
constexpr std::size_t kCellCharacters = 32767;
// Columns are sized to their text, up to this many characters.
constexpr std::size_t kWidestColumn = 50;
// The zip's last record: its signature, its fields, and last the length of
// its comment, which the library leaves empty.
constexpr std::size_t kZipEndSize = 22;
constexpr std::string_view kZipEndSignature = "PK\x05\x06";
constexpr std::size_t kCopyChunk = 64 * 1024;

[[noreturn]] void ThrowCannotWrite(const std::string& name, const std::string& why) {
  throw FileError("не удалось записать таблицу «" + name + "»: " + why + ". Файл не изменён.");
}

[[noreturn]] void ThrowCannotWrite(const std::string& name, const Sys::Status& status) {
  ThrowCannotWrite(name, WriteFailure(name, status));
}

// What the library said, where it says anything but success.
void Check(lxw_error error, const std::string& name) {
  if (error != LXW_NO_ERROR) ThrowCannotWrite(name, std::string("сбой при сборке таблицы (") + lxw_strerror(error) + ")");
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

// How cells look: on paper as on screen, a text wraps within its column's
// width and a number stands in the middle of its own, apart from the text
// beside it.
struct Formats {
  lxw_format* header;
  lxw_format* percent;
  lxw_format* fraction;
  lxw_format* text;
  lxw_format* whole;
};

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

// One sheet, written a row at a time from the top, as the library's constant
// memory mode requires; each column's width follows its widest text.
class Sheet {
 public:
  Sheet(lxw_workbook* book, const char* title, std::string name, const Formats& formats, const PrintedTitle& printed)
      : sheet_(workbook_add_worksheet(book, title)), name_(std::move(name)), title_(title), formats_(formats),
        printed_(printed) {
    if (sheet_ == nullptr) ThrowCannotWrite(name_, "не хватило памяти");
  }

  void Text(const std::string& text, lxw_format* format = nullptr) {
    if (format == nullptr) format = formats_.text;
    const std::string shown = Visible(text);
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < shown.size() && characters < kCellCharacters; ++characters) Utf8::Next(shown, end);
    Check(worksheet_write_string(sheet_, row_, Column(characters), shown.substr(0, end).c_str(), format), name_);
    ++column_;
  }

  void Number(double value, std::size_t characters, lxw_format* format = nullptr) {
    if (format == nullptr) format = formats_.whole;
    Check(worksheet_write_number(sheet_, row_, Column(characters), value, format), name_);
    ++column_;
  }

  // A number where the text is one, as the program writes them; else text.
  void NumberOrText(const std::string& text) {
    if (IsWholeNumber(text)) return Number(static_cast<double>(std::stoll(text)), text.size());
    Text(text);
  }

  void Skip() { ++column_; }

  // A row as tall as its longest text wraps to, which the spreadsheets do
  // not work out from the cells themselves.
  void NextRow() {
    if (lines_ > 1) {
      constexpr double kLineHeight = 15;
      Check(worksheet_set_row(sheet_, row_, kLineHeight * static_cast<double>(lines_), nullptr), name_);
    }
    ++row_;
    column_ = 0;
    lines_ = 1;
  }
  lxw_row_t Rows() const { return row_; }

  // The header stays in view, and the first `frozen` columns beside the
  // rest; optionally a filter over every row. On paper the sheet is one page
  // wide and as many long, in landscape on A4, in a grid, under a title, the
  // header on every page and the page's number at its foot.
  void Finish(bool filter, lxw_col_t frozen) {
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      const auto column = static_cast<lxw_col_t>(c);
      Check(worksheet_set_column(sheet_, column, column, static_cast<double>(std::min(widths_[c], kWidestColumn) + 2),
                                 nullptr),
            name_);
    }
    worksheet_freeze_panes(sheet_, 1, frozen);
    constexpr std::uint8_t kA4 = 9;
    worksheet_set_paper(sheet_, kA4);
    worksheet_set_landscape(sheet_);
    worksheet_fit_to_pages(sheet_, 1, 0);
    worksheet_set_margins(sheet_, 0.4, 0.4, 0.7, 0.6);
    worksheet_gridlines(sheet_, LXW_SHOW_ALL_GRIDLINES);
    constexpr std::size_t kFolderShown = 90;
    const std::string header = "&L&8" + HeaderText(printed_.folder, kFolderShown) + "&C&12&\"-,Bold\"" +
                               HeaderText(title_, kFolderShown) + "&R&8" +
                               HeaderText(printed_.key + ", " + printed_.date, kFolderShown);
    Check(worksheet_set_header(sheet_, header.c_str()), name_);
    Check(worksheet_set_footer(sheet_, "&C&8Страница &P из &N"), name_);
    Check(worksheet_repeat_rows(sheet_, 0, 0), name_);
    if (filter && !widths_.empty()) {
      Check(worksheet_autofilter(sheet_, 0, 0, row_ > 0 ? row_ - 1 : 0, static_cast<lxw_col_t>(widths_.size() - 1)),
            name_);
    }
  }

 private:
  lxw_col_t Column(std::size_t characters) {
    if (widths_.size() <= column_) widths_.resize(column_ + 1, 0);
    widths_[column_] = std::max(widths_[column_], characters);
    // A column is as wide as its text up to the widest, where a text wraps.
    lines_ = std::max(lines_, (characters + kWidestColumn - 1) / kWidestColumn);
    return static_cast<lxw_col_t>(column_);
  }

  lxw_worksheet* sheet_;
  std::string name_;
  std::string title_;
  const Formats& formats_;
  const PrintedTitle& printed_;
  lxw_row_t row_ = 0;
  std::size_t column_ = 0;
  std::size_t lines_ = 1;
  std::vector<std::size_t> widths_;
};

struct BookFree {
  void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};
using Book = std::unique_ptr<lxw_workbook, BookFree>;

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

void WriteQuestions(Sheet& sheet, const std::vector<TableRow>& table, const Formats& formats) {
  for (const TableRow& row : table) {
    for (const TableCell& cell : row) {
      switch (cell.kind) {
        case TableCell::Kind::Text:
          if (sheet.Rows() == 0) {
            sheet.Text(Capitalised(cell.text), formats.header);
          } else {
            sheet.Text(cell.text);
          }
          break;
        case TableCell::Kind::Whole: sheet.Number(cell.value, cell.text.size()); break;
        case TableCell::Kind::Fraction: sheet.Number(cell.value, cell.text.size(), formats.fraction); break;
        case TableCell::Kind::Percent: sheet.Number(cell.value, cell.text.size() + 1, formats.percent); break;
      }
    }
    sheet.NextRow();
  }
  sheet.Finish(false, 2);  // the question's number and text
}

// The class list's grades, as --grades prints them.
void WriteLedger(Sheet& sheet, const GradesTable& ledger, const Formats& formats) {
  for (const std::string& h : ledger.header) sheet.Text(h, formats.header);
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

// Copies the library's workbook into `out`, with the mark as the zip's
// comment.
void CopyMarked(const std::string& from, Sys::Replacement& out, const std::string& name) {
  Sys::File file;
  if (const Sys::Status s = Sys::File::OpenForReading(from, file); !s.Ok()) ThrowCannotWrite(name, "сбой при сборке таблицы");
  std::string held;
  const auto write = [&](std::string_view bytes) {
    if (const Sys::Status s = out.Write(bytes); !s.Ok()) ThrowCannotWrite(name, s);
  };
  long long total = 0;
  const Sys::Status read = Sys::ReadChunks(
      file,
      [&](std::string_view chunk) {
        held += chunk;
        if (held.size() > kCopyChunk + kZipEndSize) {
          write(std::string_view(held).substr(0, held.size() - kZipEndSize));
          held.erase(0, held.size() - kZipEndSize);
        }
        return true;
      },
      total);
  const std::string_view end = std::string_view(held).substr(held.size() < kZipEndSize ? 0 : held.size() - kZipEndSize);
  if (!read.Ok() || end.size() < kZipEndSize || !end.starts_with(kZipEndSignature) || !end.ends_with(std::string_view("\0\0", 2))) {
    ThrowCannotWrite(name, "сбой при сборке таблицы");
  }
  write(std::string_view(held).substr(0, held.size() - 2));
  const char length[2] = {static_cast<char>(kWorkbookMark.size() & 0xFF), static_cast<char>(kWorkbookMark.size() >> 8)};
  write(std::string_view(length, 2));
  write(kWorkbookMark);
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
  // The library prints its numbers with printf.
  const Sys::PointNumbers points;
  const std::unique_ptr<AnswerKey> key = KeyForOutput(name, WorkbookKind(), journal, keyFile, retry);
  Sys::Replacement out;
  if (const Sys::Status s = out.Begin(name); !s.Ok()) ThrowCannotWrite(name, s);
  Sys::ScratchFolder scratch;
  if (const Sys::Status s = scratch.Make(); !s.Ok()) {
    ThrowCannotWrite(name, "не удалось создать временную папку для сборки таблицы: " + SystemReason(s));
  }
  // The library opens its files through the C library's narrow calls.
  std::string folder = Sys::NarrowFolder(scratch.Path());
  if (folder.empty()) {
    ThrowCannotWrite(name, "в пути временной папки «" + scratch.Path() +
                               "» есть буквы, которых нет в кодировке системы. Укажите в переменной TEMP папку, "
                               "путь к которой написан латиницей");
  }
  const std::string built = scratch.Path() + "/results.xlsx";
  // Rows go to the scratch folder as they are written, so memory does not
  // grow with the journal.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = folder.data();
  Book book(workbook_new_opt((folder + "/results.xlsx").c_str(), &options));
  if (!book) ThrowCannotWrite(name, "не хватило памяти");
  Formats formats{workbook_add_format(book.get()), workbook_add_format(book.get()), workbook_add_format(book.get()),
                  workbook_add_format(book.get()), workbook_add_format(book.get())};
  format_set_bold(formats.header);
  format_set_text_wrap(formats.header);
  format_set_align(formats.header, LXW_ALIGN_CENTER);
  format_set_align(formats.header, LXW_ALIGN_VERTICAL_TOP);
  format_set_text_wrap(formats.text);
  format_set_align(formats.text, LXW_ALIGN_VERTICAL_TOP);
  for (lxw_format* number : {formats.whole, formats.percent, formats.fraction}) {
    format_set_align(number, LXW_ALIGN_CENTER);
    format_set_align(number, LXW_ALIGN_VERTICAL_TOP);
  }
  format_set_num_format(formats.percent, "0%");
  format_set_num_format(formats.fraction, "0.00");
  const PrintedTitle printed{"Папка класса: " + FolderOf(journal),
                             keyFile ? "ответы сверены с " + *keyFile : std::string("без файла вопросов"), MadeOn()};

  const std::optional<ClassList> list = ReadClassList(ClassListBeside(journal));
  std::optional<ClassGrades> grades;
  if (list) grades.emplace(*list, key.get());
  Sheet results(book.get(), "Результаты", name, formats, printed);
  std::vector<std::string> columns = ResultColumns(key != nullptr);
  if (list) columns.insert(columns.begin() + 3, "по списку");
  for (const std::string& column : columns) results.Text(Capitalised(column), formats.header);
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
    Sheet questions(book.get(), "Вопросы", name, formats, printed);
    WriteQuestions(questions, QuestionSummaryTable(summary, *key), formats);
  }
  if (grades) {
    Sheet ledger(book.get(), "Ведомость", name, formats, printed);
    WriteLedger(ledger, grades->Table(), formats);
  }
  // What the reading said of the journal as a whole, a sentence a row.
  Sheet said(book.get(), "Журнал", name, formats, printed);
  said.Text("О журнале", formats.header);
  said.NextRow();
  for (const std::string& sentence : notices.Sentences()) {
    said.Text(sentence);
    said.NextRow();
  }
  said.Finish(false, 0);
  Check(workbook_close(book.release()), name);
  CopyMarked(built, out, name);
  if (const Sys::Status s = out.Commit(); !s.Ok()) ThrowCannotWrite(name, s);
  if (told != nullptr) *told = notices;
  return summary.Tests();
}
