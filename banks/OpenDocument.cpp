// LibreOffice's files, OpenDocument: a text (.odt) read paragraph by
// paragraph, its lists numbered as their list styles say and its bold or
// underlined text known from its styles; a spreadsheet (.ods), whose first
// sheet is read row by row. Both keep their text in content.xml, with the
// styles of what is in it (office:automatic-styles) before it, and the
// styles a teacher names in styles.xml. Notes, comments, frames and the
// record of changes are not the page's text and are left out.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BankReading.h"
#include "DocumentText.h"
#include "OfficeBank.h"
#include "QuestionTable.h"
#include "XmlReader.h"

namespace BankReading {
namespace {

constexpr int kLevels = 10;
constexpr std::size_t kColumns = 256;  // a question table has a handful

bool Unshown(std::string_view name) {
  return NamedAmong(name, {"text:note",           "office:annotation", "draw:frame",
                                                  "draw:custom-shape",   "text:tracked-changes", "svg:title",
                                                  "svg:desc",            "office:forms",      "table:shapes"});
}


struct Emphasis {
  std::optional<bool> bold;
  std::optional<bool> underline;
};

struct ListLevel {
  CounterStyle style = CounterStyle::Decimal;
  std::string prefix;
  std::string suffix = ".";
  int start = 1;
  int shown = 1;  // how many levels its number shows: 2 for "1.2."
};

CounterStyle CounterOf(std::string_view format) {
  if (format.empty()) return CounterStyle::None;
  if (format == "a") return CounterStyle::LowerLatin;
  if (format == "A") return CounterStyle::UpperLatin;
  if (format == "i") return CounterStyle::LowerRoman;
  if (format == "I") return CounterStyle::UpperRoman;
  if (format.starts_with("а")) return CounterStyle::LowerRussian;
  if (format.starts_with("А")) return CounterStyle::UpperRussian;
  return CounterStyle::Decimal;
}

// The styles of paragraphs, of spans and of lists, from either part.
class OdfStyles {
 public:
  void Take(const XmlEvent& event) {
    if (event.kind == XmlEvent::Kind::End) {
      if (event.name == "style:style") style_.clear();
      if (event.name == "text:list-style") list_.clear();
      return;
    }
    if (event.kind != XmlEvent::Kind::Start) return;
    if (event.name == "style:style") {
      style_ = std::string(event.Attribute("style:name"));
      Style& s = styles_[style_];
      s.parent = std::string(event.Attribute("style:parent-style-name"));
      s.list = std::string(event.Attribute("style:list-style-name"));
    } else if (event.name == "style:text-properties" && !style_.empty()) {
      TakeEmphasis(event, styles_[style_].emphasis);
    } else if (event.name == "text:list-style") {
      list_ = std::string(event.Attribute("style:name"));
      lists_[list_];
    } else if (!list_.empty() && event.name.starts_with("text:list-level-style-")) {
      TakeLevel(event);
    }
  }

  // A style's emphasis with its parents' beneath it.
  Emphasis Of(std::string_view name) const {
    Emphasis emphasis;
    std::string at(name);
    for (int depth = 0; depth < 16 && !at.empty(); ++depth) {
      const auto found = styles_.find(at);
      if (found == styles_.end()) break;
      if (!emphasis.bold) emphasis.bold = found->second.emphasis.bold;
      if (!emphasis.underline) emphasis.underline = found->second.emphasis.underline;
      at = found->second.parent;
    }
    return emphasis;
  }

  // The list style a paragraph style brings, where a list names none.
  std::string ListOf(std::string_view style) const {
    const auto found = styles_.find(std::string(style));
    return found == styles_.end() ? std::string() : found->second.list;
  }

  const ListLevel* Level(const std::string& list, int level) const {
    const auto found = lists_.find(list);
    if (found == lists_.end() || level < 0 || level >= kLevels) return nullptr;
    return &found->second[static_cast<std::size_t>(level)];
  }

 private:
  struct Style {
    std::string parent;
    std::string list;
    Emphasis emphasis;
  };

  static void TakeEmphasis(const XmlEvent& event, Emphasis& emphasis) {
    const std::string_view weight = event.Attribute("fo:font-weight");
    if (!weight.empty()) emphasis.bold = weight == "bold" || NumberIn(weight, 400) >= 600;
    const std::string_view underline = event.Attribute("style:text-underline-style");
    if (!underline.empty()) emphasis.underline = underline != "none";
  }

  void TakeLevel(const XmlEvent& event) {
    const long level = NumberIn(event.Attribute("text:level"), 0) - 1;
    if (level < 0 || level >= kLevels) return;
    ListLevel& l = lists_[list_][static_cast<std::size_t>(level)];
    if (event.name != "text:list-level-style-number") {
      l.style = CounterStyle::Bullet;
      return;
    }
    l.style = CounterOf(event.Attribute("style:num-format"));
    l.prefix = std::string(event.Attribute("style:num-prefix"));
    l.suffix = std::string(event.Attribute("style:num-suffix"));
    l.start = static_cast<int>(NumberIn(event.Attribute("text:start-value"), 1));
    l.shown = static_cast<int>(NumberIn(event.Attribute("text:display-levels"), 1));
  }

  std::map<std::string, Style, std::less<>> styles_;
  std::map<std::string, std::array<ListLevel, kLevels>, std::less<>> lists_;
  std::string style_;  // being read
  std::string list_;
};

// A text's body: paragraphs, lists and tables.
class OdfText {
 public:
  OdfText(const OdfStyles& styles, DocumentQuestions& questions) : styles_(styles), questions_(questions) {}

  void Take(const XmlEvent& event) {
    if (event.kind == XmlEvent::Kind::Start) return Start(event);
    if (event.kind == XmlEvent::Kind::End) return End(event.name);
    if (event.kind == XmlEvent::Kind::Text && inParagraph_) text_.Add(event.text, Emphasised());
  }

 private:
  struct List {
    std::string style;
  };
  struct Item {
    bool numbered = true;  // a list-header shows no number
    bool pending = true;   // its first paragraph, which shows the number, is yet to come
    long start = 0;
  };

  void Start(const XmlEvent& event) {
    const std::string_view name = event.name;
    if (name == "text:list") BeginList(event);
    if (name == "text:list-item" || name == "text:list-header") {
      items_.push_back({name == "text:list-item", true, NumberIn(event.Attribute("text:start-value"), 0)});
    }
    if (name == "table:table") questions_.BeginTable();
    if (name == "table:table-row") questions_.BeginRow();
    if (name == "table:table-cell" || name == "table:covered-table-cell") questions_.BeginCell();
    if (name == "text:p" || name == "text:h") BeginParagraph(event.Attribute("text:style-name"));
    if (name == "text:span") spans_.push_back(styles_.Of(event.Attribute("text:style-name")));
    if (inParagraph_ && (name == "text:s" || name == "text:tab" || name == "text:line-break")) text_.Add(" ", false);
  }

  void End(std::string_view name) {
    if (name == "text:list" && !lists_.empty()) lists_.pop_back();
    if ((name == "text:list-item" || name == "text:list-header") && !items_.empty()) items_.pop_back();
    if (name == "text:span" && !spans_.empty()) spans_.pop_back();
    if (name == "text:p" || name == "text:h") EndParagraph();
    if (name == "table:table") questions_.EndTable();
  }

  // A list nested in an item takes the item's style unless it names one; a
  // list at the top starts its count over unless it says it continues.
  void BeginList(const XmlEvent& event) {
    std::string style(event.Attribute("text:style-name"));
    if (style.empty() && !lists_.empty()) style = lists_.back().style;
    if (!items_.empty()) items_.back().pending = false;  // a list first in an item: the item shows no number
    if (lists_.empty() && event.Attribute("text:continue-numbering") != "true" && event.Attribute("text:continue-list").empty()) {
      counts_[style] = {};
    }
    lists_.push_back({style});
  }

  void BeginParagraph(std::string_view style) {
    text_ = {};
    paragraph_ = {};
    inParagraph_ = true;
    const Emphasis emphasis = styles_.Of(style);
    paragraphBold_ = emphasis.bold.value_or(false);
    paragraphUnderline_ = emphasis.underline.value_or(false);
    if (items_.empty() || !items_.back().pending) return;
    items_.back().pending = false;
    if (items_.back().numbered) Number(items_.back().start, style);
  }

  // The number the list shows on its item's first paragraph.
  void Number(long start, std::string_view paragraphStyle) {
    const int level = static_cast<int>(lists_.size()) - 1;
    std::string style = lists_.back().style;
    if (style.empty()) style = styles_.ListOf(paragraphStyle);
    const ListLevel* shown = styles_.Level(style, level);
    if (shown == nullptr) return;
    std::array<int, kLevels>& counts = counts_[style];
    int& count = counts[static_cast<std::size_t>(level)];
    if (start > 0) count = static_cast<int>(start) - 1;
    count = count == 0 && start <= 0 ? shown->start : count + 1;
    for (int l = level + 1; l < kLevels; ++l) counts[static_cast<std::size_t>(l)] = 0;
    paragraph_.level = level;
    paragraph_.bullet = shown->style == CounterStyle::Bullet;
    if (paragraph_.bullet || shown->style == CounterStyle::None) return;
    std::string number;
    for (int l = std::max(0, level - shown->shown + 1); l <= level; ++l) {
      const ListLevel* at = styles_.Level(style, l);
      const int value = counts[static_cast<std::size_t>(l)];
      number.append(number.empty() ? "" : ".").append(CounterText(value == 0 ? at->start : value, at->style));
    }
    paragraph_.label = shown->prefix + number + shown->suffix;
  }

  bool Emphasised() const {
    bool bold = paragraphBold_;
    bool underline = paragraphUnderline_;
    for (const Emphasis& span : spans_) {
      bold = span.bold.value_or(bold);
      underline = span.underline.value_or(underline);
    }
    return bold || underline;
  }

  void EndParagraph() {
    if (!inParagraph_) return;
    inParagraph_ = false;
    spans_.clear();
    text_.Into(paragraph_);
    questions_.Take(std::move(paragraph_));
  }

  const OdfStyles& styles_;
  DocumentQuestions& questions_;
  std::vector<List> lists_;
  std::vector<Item> items_;
  std::map<std::string, std::array<int, kLevels>, std::less<>> counts_;  // of each list style
  std::vector<Emphasis> spans_;
  bool inParagraph_ = false;
  bool paragraphBold_ = false;
  bool paragraphUnderline_ = false;
  Paragraph paragraph_;
  ParagraphText text_;
};

// The first sheet's rows: cells repeated as LibreOffice repeats them, a
// cell's paragraphs its lines.
class OdfSheet {
 public:
  explicit OdfSheet(const TakeRow& take) : take_(take) {}

  void Take(const XmlEvent& event) {
    if (done_) return;
    if (event.kind == XmlEvent::Kind::Start) return Start(event);
    if (event.kind == XmlEvent::Kind::End) return End(event.name);
    if (event.kind == XmlEvent::Kind::Text && inCell_ && paragraph_) cell_.append(event.text);
  }

 private:
  void Start(const XmlEvent& event) {
    const std::string_view name = event.name;
    if (name == "table:table") ++tables_;
    if (tables_ != 1) return;
    if (name == "table:table-row") {
      row_ = {line_, {}};
      column_ = 0;
      rowRepeat_ = std::max(1L, NumberIn(event.Attribute("table:number-rows-repeated"), 1));
    } else if (name == "table:table-cell" || name == "table:covered-table-cell") {
      inCell_ = true;
      cell_.clear();
      cellRepeat_ = std::max(1L, NumberIn(event.Attribute("table:number-columns-repeated"), 1));
    } else if (inCell_ && name == "text:p") {
      if (paragraph_ || !cell_.empty()) cell_.append("\n");
      paragraph_ = true;
    } else if (inCell_ && paragraph_ && (name == "text:s" || name == "text:tab" || name == "text:line-break")) {
      cell_.append(" ");
    }
  }

  void End(std::string_view name) {
    if (name == "table:table" && --tables_ == 0) done_ = true;
    if (tables_ != 1) return;
    if (name == "text:p") paragraph_ = false;
    if (name == "table:table-cell" || name == "table:covered-table-cell") EndCell();
    if (name == "table:table-row") {
      // A row repeated is the sheet's empty rows below its text, or one row
      // that many times: taken once either way.
      take_(row_);
      line_ += rowRepeat_;
    }
  }

  // An empty cell repeated only moves along; text is kept up to the
  // columns a question table could use.
  void EndCell() {
    inCell_ = false;
    if (cell_.empty()) {
      column_ += static_cast<std::size_t>(std::min<long>(cellRepeat_, kColumns));
    } else {
      for (long r = 0; r < cellRepeat_ && column_ < kColumns; ++r) {
        row_.fields.resize(column_ + 1);
        row_.fields[column_++] = cell_;
      }
    }
    if (column_ > kColumns) column_ = kColumns;
  }

  const TakeRow& take_;
  int tables_ = 0;
  bool done_ = false;
  TableRow row_;
  long line_ = 1;
  long rowRepeat_ = 1;
  bool inCell_ = false;
  bool paragraph_ = false;
  std::string cell_;
  long cellRepeat_ = 1;
  std::size_t column_ = 0;
};

}  // namespace

void ReadOpenDocumentText(const ZipArchive& zip, Bank& bank) {
  OdfStyles styles;
  ReadPart(zip, "styles.xml", OptionalPart(zip, "styles.xml"), Unshown, [&styles](const XmlEvent& e) { styles.Take(e); });
  DocumentQuestions questions(bank);
  OdfText text(styles, questions);
  bool body = false;
  ReadPart(zip, "content.xml", zip.Read("content.xml", kPartLimit), Unshown, [&](const XmlEvent& e) {
    if (e.kind == XmlEvent::Kind::Start && e.name == "office:body") body = true;
    if (body) {
      text.Take(e);
    } else {
      styles.Take(e);
    }
  });
  if (!questions.Finish()) NotATest(zip, "документ LibreOffice", kDocumentExpected);
}

void ReadOpenDocumentRows(const ZipArchive& zip, const TakeRow& take) {
  OdfSheet sheet(take);
  ReadPart(zip, "content.xml", zip.Read("content.xml", kPartLimit), Unshown, [&sheet](const XmlEvent& e) { sheet.Take(e); });
}

void ReadOpenDocumentSheet(const ZipArchive& zip, Bank& bank) {
  SheetQuestions questions(bank);
  ReadOpenDocumentRows(zip, [&questions](const TableRow& row) { questions.Take(row); });
  if (!questions.Found()) NotATest(zip, "таблица LibreOffice", kSheetExpected);
}

}  // namespace BankReading
