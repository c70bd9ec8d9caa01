// An Excel workbook (.xlsx), as Excel, LibreOffice and the school's
// register save one: the first sheet the workbook lists, found through its
// relationships, read row by row, its text cells looked up among the shared
// strings. A formula's cell gives the value it was last saved with.
#include <string>
#include <string_view>
#include <vector>

#include "BankReading.h"
#include "OfficeBank.h"
#include "QuestionTable.h"

namespace BankReading {
namespace {

constexpr std::size_t kColumns = 256;

// Nothing in these parts is passed over but the phonetic guides of East
// Asian text, which are not the cell's text.
bool Unshown(std::string_view name) { return name == "rPh"; }

// The part the workbook's first sheet is in.
std::string FirstSheet(const ZipArchive& zip) {
  std::string id;
  ReadPart(zip, "xl/workbook.xml", zip.Read("xl/workbook.xml", kPartLimit), Unshown, [&id](const XmlEvent& e) {
    if (id.empty() && e.kind == XmlEvent::Kind::Start && e.name == "sheet") id = std::string(e.Attribute("r:id"));
  });
  std::string target;
  ReadPart(zip, "xl/_rels/workbook.xml.rels", OptionalPart(zip, "xl/_rels/workbook.xml.rels"), Unshown, [&](const XmlEvent& e) {
    if (e.kind == XmlEvent::Kind::Start && e.name == "Relationship" && e.Attribute("Id") == id && !id.empty()) {
      target = std::string(e.Attribute("Target"));
    }
  });
  if (target.empty()) return "xl/worksheets/sheet1.xml";
  return target.starts_with('/') ? target.substr(1) : "xl/" + target;
}

// The sheet's texts, to the millionth: a question table has a few
// thousand, and more would be memory for nothing.
std::vector<std::string> SharedStrings(const ZipArchive& zip) {
  constexpr std::size_t kStrings = 1 << 20;
  std::vector<std::string> strings;
  bool text = false;
  bool keeping = false;
  ReadPart(zip, "xl/sharedStrings.xml", OptionalPart(zip, "xl/sharedStrings.xml"), Unshown, [&](const XmlEvent& e) {
    if (e.kind == XmlEvent::Kind::Start && e.name == "si") {
      keeping = strings.size() < kStrings;
      if (keeping) strings.emplace_back();
    }
    if (e.kind == XmlEvent::Kind::Start && e.name == "t") text = true;
    if (e.kind == XmlEvent::Kind::End && e.name == "t") text = false;
    if (e.kind == XmlEvent::Kind::Text && text && keeping) strings.back().append(e.text);
  });
  return strings;
}

// The column a cell's reference names, from 0: "C7" is 2; npos for none.
std::size_t ColumnOf(std::string_view reference) {
  std::size_t column = 0;
  std::size_t letters = 0;
  for (; letters < reference.size() && letters < 4 && reference[letters] >= 'A' && reference[letters] <= 'Z'; ++letters) {
    column = column * 26 + static_cast<std::size_t>(reference[letters] - 'A' + 1);
  }
  return letters == 0 ? std::string_view::npos : column - 1;
}

class ExcelSheet {
 public:
  ExcelSheet(const std::vector<std::string>& strings, const TakeRow& take) : strings_(strings), take_(take) {}

  void Take(const XmlEvent& event) {
    if (event.kind == XmlEvent::Kind::Start) return Start(event);
    if (event.kind == XmlEvent::Kind::End) return End(event.name);
    if (event.kind == XmlEvent::Kind::Text && (inValue_ || inText_)) value_.append(event.text);
  }

 private:
  void Start(const XmlEvent& event) {
    if (event.name == "row") {
      row_ = {NumberIn(event.Attribute("r"), line_ + 1), {}};
      column_ = 0;
    } else if (event.name == "c") {
      const std::size_t named = ColumnOf(event.Attribute("r"));
      if (named != std::string_view::npos) column_ = named;
      type_ = std::string(event.Attribute("t"));
      value_.clear();
    } else if (event.name == "v") {
      inValue_ = true;
    } else if (event.name == "t") {
      inText_ = true;
    }
  }

  void End(std::string_view name) {
    if (name == "v") inValue_ = false;
    if (name == "t") inText_ = false;
    if (name == "c") EndCell();
    if (name == "row") {
      line_ = row_.line;
      take_(row_);
    }
  }

  void EndCell() {
    if (column_ < kColumns && !value_.empty()) {
      row_.fields.resize(std::max(row_.fields.size(), column_ + 1));
      if (type_ == "s") {
        const long index = NumberIn(value_, -1);
        if (index >= 0 && static_cast<std::size_t>(index) < strings_.size()) row_.fields[column_] = strings_[static_cast<std::size_t>(index)];
      } else {
        row_.fields[column_] = value_;
      }
    }
    ++column_;
  }

  const std::vector<std::string>& strings_;
  const TakeRow& take_;
  TableRow row_;
  long line_ = 0;
  std::size_t column_ = 0;
  std::string type_;
  std::string value_;
  bool inValue_ = false;
  bool inText_ = false;
};

}  // namespace

void ReadExcelRows(const ZipArchive& zip, const TakeRow& take) {
  const std::string part = FirstSheet(zip);
  const std::vector<std::string> strings = SharedStrings(zip);
  ExcelSheet sheet(strings, take);
  ReadPart(zip, part, zip.Read(part, kPartLimit), Unshown, [&sheet](const XmlEvent& e) { sheet.Take(e); });
}

void ReadExcelWorkbook(const ZipArchive& zip, Bank& bank) {
  SheetQuestions questions(bank);
  ReadExcelRows(zip, [&questions](const TableRow& row) { questions.Take(row); });
  if (!questions.Found()) NotATest(zip, "таблица Excel", kSheetExpected);
}

}  // namespace BankReading
