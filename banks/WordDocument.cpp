// A Word document (.docx), as Word and LibreOffice save one: the text of
// word/document.xml paragraph by paragraph, the numbers its lists show
// worked out from word/numbering.xml as Word counts them, bold and
// underline from the runs and from word/styles.xml. Drawings, text boxes,
// deleted text and the old side of tracked changes are left out: they are
// not what the page shows as the test.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "BankReading.h"
#include "DocumentText.h"
#include "OfficeBank.h"
#include "XmlReader.h"

namespace BankReading {
namespace {

constexpr int kLevels = 9;

// Word's on and off: an element alone, or with "1", "true" or "on", is on.
bool On(const XmlEvent& event) {
  const std::string_view value = event.Attribute("w:val");
  return value != "0" && value != "false" && value != "off" && value != "none";
}

// What a style or a run says of emphasis and numbering; nothing where it
// says nothing and so takes its style's.
struct Traits {
  std::optional<bool> bold;
  std::optional<bool> underline;
  std::optional<long> list;
  std::optional<int> level;
};

struct Style {
  std::string basedOn;
  Traits traits;
};

// The elements whose content is not the page's text: drawings and text
// boxes, deleted text, the old properties of a tracked change.
bool Unshown(std::string_view name) {
  return NamedAmong(name, {"w:drawing", "w:pict",       "w:object",     "mc:AlternateContent",
                                                  "w:del",     "w:moveFrom",   "w:pPrChange",  "w:rPrChange",
                                                  "w:tblStylePr", "w:footnotePr", "w:endnotePr"});
}

// Reads a part's events, passing over what is not shown; a broken part is
// a damaged file.

// Emphasis and numbering set where properties are: a run's or a style's
// w:rPr, a paragraph's or a style's w:pPr.
void TakeTrait(const XmlEvent& event, Traits& traits) {
  if (event.name == "w:b") traits.bold = On(event);
  if (event.name == "w:u") traits.underline = On(event);
  if (event.name == "w:numId") traits.list = NumberIn(event.Attribute("w:val"), 0);
  if (event.name == "w:ilvl") traits.level = static_cast<int>(NumberIn(event.Attribute("w:val"), 0));
}

class WordStyles {
 public:
  WordStyles(const ZipArchive& zip, const std::string& xml) {
    std::string id;
    ReadPart(zip, "word/styles.xml", xml, Unshown, [&](const XmlEvent& event) {
      if (event.kind != XmlEvent::Kind::Start) return;
      if (event.name == "w:style") {
        id = std::string(event.Attribute("w:styleId"));
        if (event.Attribute("w:default") == "1" && event.Attribute("w:type") == "paragraph") default_ = id;
      } else if (event.name == "w:basedOn") {
        styles_[id].basedOn = std::string(event.Attribute("w:val"));
      } else {
        TakeTrait(event, styles_[id].traits);
      }
    });
  }

  // A style's traits with those it is based on beneath them.
  Traits Of(std::string_view id) const {
    Traits traits;
    std::string at(id.empty() ? std::string_view(default_) : id);
    for (int depth = 0; depth < 16 && !at.empty(); ++depth) {
      const auto found = styles_.find(at);
      if (found == styles_.end()) break;
      const Traits& t = found->second.traits;
      if (!traits.bold) traits.bold = t.bold;
      if (!traits.underline) traits.underline = t.underline;
      if (!traits.list) traits.list = t.list;
      if (!traits.level) traits.level = t.level;
      at = found->second.basedOn;
    }
    return traits;
  }

 private:
  std::map<std::string, Style, std::less<>> styles_;
  std::string default_;
};

CounterStyle CounterOf(std::string_view format) {
  static constexpr std::pair<std::string_view, CounterStyle> kFormats[] = {
      {"lowerLetter", CounterStyle::LowerLatin},     {"upperLetter", CounterStyle::UpperLatin},
      {"russianLower", CounterStyle::LowerRussian},  {"russianUpper", CounterStyle::UpperRussian},
      {"lowerRoman", CounterStyle::LowerRoman},      {"upperRoman", CounterStyle::UpperRoman},
      {"bullet", CounterStyle::Bullet},              {"none", CounterStyle::None}};
  for (const auto& [name, style] : kFormats) {
    if (format == name) return style;
  }
  return CounterStyle::Decimal;
}

// Word's lists: each w:num names an abstract list whose levels say how they
// count; lists of one abstract count on together, as Word counts them,
// unless a w:num starts a level over.
class WordNumbering {
 public:
  WordNumbering(const ZipArchive& zip, const std::string& xml) {
    long abstract = -1;
    long num = -1;
    int level = -1;
    bool inAbstract = false;
    ReadPart(zip, "word/numbering.xml", xml, Unshown, [&](const XmlEvent& event) {
      if (event.kind == XmlEvent::Kind::End) {
        if (event.name == "w:abstractNum") inAbstract = false;
        return;
      }
      if (event.kind != XmlEvent::Kind::Start) return;
      const std::string_view value = event.Attribute("w:val");
      if (event.name == "w:abstractNum") {
        abstract = NumberIn(event.Attribute("w:abstractNumId"), -1);
        inAbstract = true;
      } else if (event.name == "w:num") {
        num = NumberIn(event.Attribute("w:numId"), -1);
        nums_[num];
      } else if (event.name == "w:lvl" || event.name == "w:lvlOverride") {
        level = static_cast<int>(NumberIn(event.Attribute("w:ilvl"), -1));
        if (level < 0 || level >= kLevels) level = -1;
      } else if (level >= 0 && inAbstract) {
        Level& l = abstracts_[abstract].levels[static_cast<std::size_t>(level)];
        if (event.name == "w:start") l.start = static_cast<int>(NumberIn(value, 1));
        if (event.name == "w:numFmt") l.style = CounterOf(value);
        if (event.name == "w:lvlText") l.text = std::string(value);
      } else if (event.name == "w:abstractNumId") {
        nums_[num].abstract = NumberIn(value, -1);
      } else if (event.name == "w:startOverride" && level >= 0) {
        nums_[num].restart[static_cast<std::size_t>(level)] = static_cast<int>(NumberIn(value, 1));
      }
    });
  }

  // The number a paragraph of list `list` at `level` shows, counted on.
  void Number(long list, int level, Paragraph& paragraph) {
    const auto num = nums_.find(list);
    if (num == nums_.end() || level < 0 || level >= kLevels) return;
    const auto abstract = abstracts_.find(num->second.abstract);
    if (abstract == abstracts_.end()) return;
    Abstract& a = abstract->second;
    if (!num->second.used) {  // a list's own start overrides take effect where it begins
      num->second.used = true;
      for (int l = 0; l < kLevels; ++l) {
        const int restart = num->second.restart[static_cast<std::size_t>(l)];
        if (restart > 0) a.levels[static_cast<std::size_t>(l)].value = restart - 1;
      }
    }
    Count(a, level);
    const Level& shown = a.levels[static_cast<std::size_t>(level)];
    paragraph.level = level;
    paragraph.bullet = shown.style == CounterStyle::Bullet;
    if (!paragraph.bullet && shown.style != CounterStyle::None) paragraph.label = Label(a, shown.text);
  }

 private:
  struct Level {
    int start = 1;
    CounterStyle style = CounterStyle::Decimal;
    std::string text = "%1.";
    int value = 0;  // 0 before its first item
  };
  struct Abstract {
    std::array<Level, kLevels> levels;
  };
  struct Num {
    long abstract = -1;
    std::array<int, kLevels> restart{};
    bool used = false;
  };

  // A level's next item: it counts on, the levels under it start over.
  static void Count(Abstract& a, int level) {
    for (int l = 0; l < level; ++l) {
      Level& above = a.levels[static_cast<std::size_t>(l)];
      if (above.value == 0) above.value = above.start;
    }
    Level& at = a.levels[static_cast<std::size_t>(level)];
    at.value = at.value == 0 ? at.start : at.value + 1;
    for (int l = level + 1; l < kLevels; ++l) a.levels[static_cast<std::size_t>(l)].value = 0;
  }

  // "%1." as "3.", "%1.%2)" as "3.2)": each level's number in its own style.
  static std::string Label(const Abstract& a, std::string_view text) {
    std::string label;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
        const Level& l = a.levels[static_cast<std::size_t>(text[i + 1] - '1')];
        label.append(CounterText(l.value == 0 ? l.start : l.value, l.style));
        ++i;
      } else {
        label += text[i];
      }
    }
    return label;
  }

  std::map<long, Abstract> abstracts_;
  std::map<long, Num> nums_;
};

// The document's body, paragraph by paragraph and table by table.
class WordBody {
 public:
  WordBody(const WordStyles& styles, WordNumbering& numbering, DocumentQuestions& questions)
      : styles_(styles), numbering_(numbering), questions_(questions) {}

  void Take(const XmlEvent& event) {
    if (event.kind == XmlEvent::Kind::Start) return Start(event);
    if (event.kind == XmlEvent::Kind::End) return End(event.name);
    if (event.kind == XmlEvent::Kind::Text && inText_ && inRun_) text_.Add(event.text, Emphasised());
  }

 private:
  void Start(const XmlEvent& event) {
    const std::string_view name = event.name;
    if (name == "w:tbl") questions_.BeginTable();
    if (name == "w:tr") questions_.BeginRow();
    if (name == "w:tc") questions_.BeginCell();
    if (name == "w:p") BeginParagraph();
    if (name == "w:pPr") inParagraphProperties_ = true;
    if (name == "w:r") BeginRun();
    if (name == "w:rPr") inRunProperties_ = inRun_;
    if (name == "w:t") inText_ = true;
    if (inParagraphProperties_ && !inRun_) {
      if (name == "w:pStyle") paragraphStyle_ = std::string(event.Attribute("w:val"));
      TakeTrait(event, paragraphTraits_);
    }
    if (inRunProperties_) {
      if (name == "w:rStyle") runStyle_ = styles_.Of(event.Attribute("w:val"));
      TakeTrait(event, runTraits_);
    }
    // Tabs and breaks in a run are spaces between words; the w:tab of a
    // paragraph's tab stops is not.
    if (inRun_ && !inRunProperties_ && (name == "w:tab" || name == "w:br" || name == "w:cr")) text_.Add(" ", false);
    if (inRun_ && name == "w:noBreakHyphen") text_.Add("-", Emphasised());
  }

  void End(std::string_view name) {
    if (name == "w:t") inText_ = false;
    if (name == "w:rPr") inRunProperties_ = false;
    if (name == "w:r") inRun_ = false;
    if (name == "w:pPr") inParagraphProperties_ = false;
    if (name == "w:p") EndParagraph();
    if (name == "w:tbl") questions_.EndTable();
  }

  void BeginParagraph() {
    text_ = {};
    paragraphStyle_.clear();
    paragraphTraits_ = {};
    inParagraph_ = true;
  }

  void BeginRun() {
    inRun_ = true;
    runTraits_ = {};
    runStyle_ = {};
    if (!paragraphResolved_) ResolveParagraph();
  }

  // A paragraph's style, once its properties are read: the runs take its
  // emphasis, and the paragraph its list unless it names one itself.
  void ResolveParagraph() {
    paragraphResolved_ = true;
    const Traits style = styles_.Of(paragraphStyle_);
    paragraphBold_ = style.bold.value_or(false);
    paragraphUnderline_ = style.underline.value_or(false);
    if (!paragraphTraits_.list) paragraphTraits_.list = style.list;
    if (!paragraphTraits_.level) paragraphTraits_.level = style.level;
  }

  bool Emphasised() const {
    const bool bold = runTraits_.bold.value_or(runStyle_.bold.value_or(paragraphBold_));
    const bool underline = runTraits_.underline.value_or(runStyle_.underline.value_or(paragraphUnderline_));
    return bold || underline;
  }

  void EndParagraph() {
    if (!inParagraph_) return;
    if (!paragraphResolved_) ResolveParagraph();
    Paragraph paragraph;
    text_.Into(paragraph);
    if (paragraphTraits_.list.value_or(0) > 0) numbering_.Number(*paragraphTraits_.list, paragraphTraits_.level.value_or(0), paragraph);
    questions_.Take(std::move(paragraph));
    inParagraph_ = false;
    paragraphResolved_ = false;
  }

  const WordStyles& styles_;
  WordNumbering& numbering_;
  DocumentQuestions& questions_;
  bool inParagraph_ = false;
  bool inParagraphProperties_ = false;
  bool paragraphResolved_ = false;
  std::string paragraphStyle_;
  Traits paragraphTraits_;
  bool paragraphBold_ = false;
  bool paragraphUnderline_ = false;
  bool inRun_ = false;
  bool inRunProperties_ = false;
  bool inText_ = false;
  Traits runTraits_;
  Traits runStyle_;
  ParagraphText text_;
};

}  // namespace

void ReadWordDocument(const ZipArchive& zip, Bank& bank) {
  const WordStyles styles(zip, OptionalPart(zip, "word/styles.xml"));
  WordNumbering numbering(zip, OptionalPart(zip, "word/numbering.xml"));
  DocumentQuestions questions(bank);
  WordBody body(styles, numbering, questions);
  const std::string document = zip.Read("word/document.xml", kPartLimit);
  ReadPart(zip, "word/document.xml", document, Unshown, [&body](const XmlEvent& event) { body.Take(event); });
  if (!questions.Finish()) NotATest(zip, "документ Word", kDocumentExpected);
}

}  // namespace BankReading
