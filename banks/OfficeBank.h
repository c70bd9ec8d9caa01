#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuestionBank.h"
#include "QuestionTable.h"
#include "XmlReader.h"
#include "ZipArchive.h"

// Tests kept in office files, which are zip archives of XML: a Word (.docx)
// or LibreOffice (.odt) document read as a typed test is, its lists'
// numbers and its bold or underlined options included, and its tables as
// rows; a workbook (.xlsx, .ods) whose first sheet is a question table.
namespace BankReading {

// An XML part of an office file is at most this, inflated: a 4 MB document
// of text alone holds some 50 MB of it.
inline constexpr std::size_t kPartLimit = 128 << 20;

// The office file a zip is, judged by its parts; none for another zip.
std::optional<BankFormat> OfficeFormatOf(const ZipArchive& zip);

// The questions of an office file. A FileError when the file is damaged,
// or holds nothing like a test, saying what was expected.
void ReadOfficeBank(const ZipArchive& zip, BankFormat format, Bank& bank);

// The reader of each kind (WordDocument.cpp, ExcelWorkbook.cpp,
// OpenDocument.cpp), and below, what they share.
void ReadWordDocument(const ZipArchive& zip, Bank& bank);
void ReadExcelWorkbook(const ZipArchive& zip, Bank& bank);
void ReadOpenDocumentText(const ZipArchive& zip, Bank& bank);
void ReadOpenDocumentSheet(const ZipArchive& zip, Bank& bank);

// The rows of a workbook's first sheet (ExcelWorkbook, OpenDocumentSheet),
// handed to `take` one at a time, for a bank or for any table a teacher
// keeps in a sheet.
using TakeRow = std::function<void(const TableRow&)>;
void ReadExcelRows(const ZipArchive& zip, const TakeRow& take);
void ReadOpenDocumentRows(const ZipArchive& zip, const TakeRow& take);

// A part's text, or "" where the file has no such part.
std::string OptionalPart(const ZipArchive& zip, std::string_view part);

// A whole number an attribute gives, or `otherwise` for none or a malformed one.
long NumberIn(std::string_view text, long otherwise);

// What a document or a sheet should hold to be a test, as messages say.
extern const char* const kDocumentExpected;
extern const char* const kSheetExpected;

// A FileError for an office file that holds no test: what it is, and what
// was expected.
[[noreturn]] void NotATest(const ZipArchive& zip, std::string_view kind, const char* expected);

// A FileError for a part whose XML breaks at `line`.
[[noreturn]] void BrokenPart(const ZipArchive& zip, std::string_view part, const std::string& why, long line);

// The elements open as a part is read, each closed by its own end.
class XmlNesting {
 public:
  // Why the event breaks the nesting, or "" where it does not.
  std::string Take(const XmlEvent& event);

 private:
  std::vector<std::string_view> open_;
};

// Reads a part's events, passing over the elements `unshown` names and all
// within them; a part whose XML breaks is a damaged file.
template <typename Unshown, typename Take>
void ReadPart(const ZipArchive& zip, std::string_view part, const std::string& xml, Unshown unshown, Take take) {
  XmlReader reader(xml);
  XmlNesting nesting;
  int depth = 0;  // within an unshown element
  for (const XmlEvent* event = &reader.Next();; event = &reader.Next()) {
    if (event->kind == XmlEvent::Kind::Broken) BrokenPart(zip, part, event->text, event->line);
    if (const std::string why = nesting.Take(*event); !why.empty()) BrokenPart(zip, part, why, event->line);
    if (event->kind == XmlEvent::Kind::Done) return;
    if (event->kind == XmlEvent::Kind::Start && (depth > 0 || unshown(event->name))) {
      ++depth;
    } else if (event->kind == XmlEvent::Kind::End && depth > 0) {
      --depth;
    } else if (depth == 0) {
      take(*event);
    }
  }
}

// Whether `name` is one of `names`.
bool NamedAmong(std::string_view name, std::initializer_list<std::string_view> names);

}  // namespace BankReading
