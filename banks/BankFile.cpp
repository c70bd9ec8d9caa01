/*
 * Reads a file as a question bank or as the rows of a table. Either way StartOf first takes in the
 * bytes up to a limit, and their beginning decides the path: a zip is opened as an office file,
 * anything else is turned into UTF-8 and read as text. A file of no known format gives an empty
 * result from BankInFile but a FileError from TableInFile.
 */
#include "BankFile.h"

#include "FileError.h"
#include "FileStream.h"
#include "OfficeBank.h"
#include "QuestionTable.h"
#include "TextEncoding.h"
#include "ZipArchive.h"

namespace {

constexpr long long kBankLimit = 4 * 1024 * 1024;
// An office file holds its pictures beside its text.
constexpr long long kOfficeLimit = 32 * 1024 * 1024;

// The start of a file, up to its limit and one byte more, so that the
// caller can tell whether there was more: a zip's limit is an office
// file's, any other a bank's.
std::string StartOf(const std::string& name) {
  std::string start;
  long long limit = kBankLimit;
  InputFile input(name);
  input.Read([&](std::string_view chunk) {
    if (start.empty() && ZipArchive::Starts(chunk)) limit = kOfficeLimit;
    // The room left is counted to one byte past the limit: with 4194300 bytes read of a 4194304
    // limit, 5 more are taken. The size then exceeds the limit and the false below ends the
    // reading, so the count stays at 1 or more.
    start.append(chunk.substr(0, static_cast<std::size_t>(limit + 1 - static_cast<long long>(start.size()))));
    return static_cast<long long>(start.size()) <= limit;
  });
  return start;
}

std::optional<Bank> OfficeBankIn(const std::string& name, const std::string& bytes) {
  // StartOf cuts a longer file one byte past the limit. A zip keeps its directory at the end, so a
  // cut one must be refused before it is opened.
  if (static_cast<long long>(bytes.size()) > kOfficeLimit) {
    throw FileError("«" + name + "» больше 32 МБ: такой документ или таблица не читается. Сохраните вопросы в "
                    "отдельный файл, без рисунков.");
  }
  const ZipArchive zip(bytes, name);
  const std::optional<BankFormat> format = BankReading::OfficeFormatOf(zip);
  if (!format) return std::nullopt;
  Bank bank;
  bank.format = *format;
  BankReading::ReadOfficeBank(zip, *format, bank);
  return bank;
}


}  // namespace

std::optional<Bank> BankInFile(const std::string& name) {
  const std::string start = StartOf(name);
  if (ZipArchive::Starts(start)) return OfficeBankIn(name, start);
  const std::string text = TeacherTextAsUtf8(start);
  // The format is judged before the size, on text that may be cut, so that a big file that is no
  // bank gives nullopt and not the message about a bank too large.
  const std::optional<BankFormat> format = BankFormatOf(text);
  if (!format) return std::nullopt;
  // The file's own bytes are measured, not `text`: Cyrillic in Windows-1251 doubles in UTF-8.
  if (static_cast<long long>(start.size()) > kBankLimit) {
    throw FileError("«" + name + "» похож на банк, но больше 4 МБ: такой банк не читается. Разделите его "
                    "или выгрузите из Moodle только нужную категорию.");
  }
  return ReadBank(text, *format);
}

std::string NotABank(const std::string& name) {
  return "«" + name + "» не похож на банк GIFT, Aiken или Moodle XML, ни на тест с нумерованными вопросами и вариантами "
         "под ними (в тексте, в документе Word или LibreOffice), ни на таблицу (CSV, Excel, LibreOffice) со строкой "
         "заголовков «Вопрос», «Вариант 1»…«Вариант 4», «Верный».";
}

std::vector<std::vector<std::string>> TableInFile(const std::string& name) {
  const std::string start = StartOf(name);
  std::vector<std::vector<std::string>> rows;
  const auto take = [&rows](const BankReading::TableRow& row) { rows.push_back(row.fields); };
  if (!ZipArchive::Starts(start)) {
    if (static_cast<long long>(start.size()) > kBankLimit) throw FileError("«" + name + "» больше 4 МБ: такая таблица не читается.");
    if (start.find('\0') != std::string::npos) throw FileError("«" + name + "» — не таблица: ожидался файл CSV, Excel (.xlsx) или LibreOffice (.ods).");
    BankReading::ForEachCsvRow(TeacherTextAsUtf8(start), take);
    return rows;
  }
  if (static_cast<long long>(start.size()) > kOfficeLimit) throw FileError("«" + name + "» больше 32 МБ: такая таблица не читается.");
  const ZipArchive zip(start, name);
  const std::optional<BankFormat> format = BankReading::OfficeFormatOf(zip);
  // An empty `format` equals neither value, so a zip of something else falls to the error below,
  // as a text document does.
  if (format == BankFormat::ExcelWorkbook) {
    BankReading::ReadExcelRows(zip, take);
  } else if (format == BankFormat::OpenDocumentSheet) {
    BankReading::ReadOpenDocumentRows(zip, take);
  } else {
    throw FileError("«" + name + "» — не таблица: ожидался файл CSV, Excel (.xlsx) или LibreOffice (.ods).");
  }
  return rows;
}
