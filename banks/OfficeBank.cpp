/*
 * Decides which kind of office file a zip is and sends it to the reader for that kind, with small
 * helpers those readers share. OfficeFormatOf looks at the zip's parts, and the format it gives is
 * what ReadOfficeBank switches on. The helpers fetch a part that may be absent, check that
 * elements nest, and read numbers. Failures that end the reading are thrown as FileError, with
 * messages meant for the person who chose the file.
 */
#include "OfficeBank.h"

#include <charconv>

#include "FileError.h"
#include "QuestionTable.h"

namespace BankReading {

// Both phrases are set into NotATest's sentence after «ожидались», which adds the final point
// itself.
const char* const kDocumentExpected =
    "нумерованные вопросы с четырьмя вариантами под ними (верный отмечен знаком + или *, выделен жирным шрифтом или "
    "подчёркиванием или назван в списке ответов в конце) или таблица со строкой заголовков «Вопрос», «Вариант 1»…"
    "«Вариант 4», «Верный»";
const char* const kSheetExpected =
    "на первом листе строка заголовков «Вопрос», «Вариант 1»…«Вариант 4», «Верный» (по-русски или по-английски) и "
    "под ней по вопросу в строке";

void NotATest(const ZipArchive& zip, std::string_view kind, const char* expected) {
  throw FileError("«" + zip.Name() + "» — " + std::string(kind) + ", но теста в нём не найдено: ожидались " + expected + ".");
}

std::optional<BankFormat> OfficeFormatOf(const ZipArchive& zip) {
  if (zip.Has("word/document.xml")) return BankFormat::WordDocument;
  if (zip.Has("xl/workbook.xml")) return BankFormat::ExcelWorkbook;
  // Text documents and spreadsheets both keep their body in content.xml, so only the declared type
  // tells them apart. The match is exact: a template's type, ending in "-template", gives no
  // format.
  if (zip.Has("mimetype") && zip.Has("content.xml")) {
    const std::string type = zip.Read("mimetype", 256);
    if (type == "application/vnd.oasis.opendocument.text") return BankFormat::OpenDocumentText;
    if (type == "application/vnd.oasis.opendocument.spreadsheet") return BankFormat::OpenDocumentSheet;
  }
  return std::nullopt;
}

void ReadOfficeBank(const ZipArchive& zip, BankFormat format, Bank& bank) {
  switch (format) {
    case BankFormat::WordDocument: return ReadWordDocument(zip, bank);
    case BankFormat::ExcelWorkbook: return ReadExcelWorkbook(zip, bank);
    case BankFormat::OpenDocumentText: return ReadOpenDocumentText(zip, bank);
    case BankFormat::OpenDocumentSheet: return ReadOpenDocumentSheet(zip, bank);
    // Reached by a format that is not an office one, so a wrong call ends in an error rather than
    // an empty bank.
    default: throw FileError("«" + zip.Name() + "» — не документ и не таблица.");
  }
}

std::string OptionalPart(const ZipArchive& zip, std::string_view part) {
  // A missing part and an empty one look the same to the caller.
  return zip.Has(part) ? zip.Read(part, kPartLimit) : std::string();
}

// Needs each event of a part, in order. The names are kept as views, so the text behind them must
// outlive this object. For <a><b></a> it reports that </a> does not close <b>, and leaves <b>
// open; ReadPart throws at that first report.
std::string XmlNesting::Take(const XmlEvent& event) {
  if (event.kind == XmlEvent::Kind::Start) open_.push_back(event.name);
  if (event.kind == XmlEvent::Kind::End) {
    if (open_.empty()) return "</" + std::string(event.name) + "> не закрывает открытого элемента";
    if (open_.back() != event.name) return "</" + std::string(event.name) + "> не закрывает <" + std::string(open_.back()) + ">";
    open_.pop_back();
  }
  // Elements left open show only when the part ends.
  if (event.kind == XmlEvent::Kind::Done && !open_.empty()) return "не закрыт <" + std::string(open_.back()) + ">";
  return "";
}

bool NamedAmong(std::string_view name, std::initializer_list<std::string_view> names) {
  for (const std::string_view n : names) {
    if (name == n) return true;
  }
  return false;
}

long NumberIn(std::string_view text, long otherwise) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12" gives 12 and "-3" gives -3, but "12px", " 12", "+12",
  // an empty text or a value too big for long gives `otherwise`.
  return error == std::errc() && end == text.data() + text.size() ? value : otherwise;
}

void BrokenPart(const ZipArchive& zip, std::string_view part, const std::string& why, long line) {
  throw FileError("«" + zip.Name() + "» повреждён: в его части «" + std::string(part) + "» XML нарушен в строке " +
                  std::to_string(line) + ": " + why + ". Откройте файл в той программе, где его создали, и сохраните заново.");
}

}  // namespace BankReading
