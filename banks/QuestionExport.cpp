#include "QuestionExport.h"

#include <array>

#include "BankReading.h"
#include "Digest.h"
#include "Markup.h"


namespace {

constexpr int kOptions = 4;
const char* const kFields[] = {"вопросе", "варианте 1", "варианте 2", "варианте 3", "варианте 4"};

struct Question {
  int number = 0;
  std::string text;  // UTF-8
  std::array<std::string, kOptions> options;
  int right = 0;  // 1 to 4
};

[[noreturn]] void Refuse(const Question& q, ExportFormat format, const std::string& what) {
  throw NotExportable("вопрос " + std::to_string(q.number) + " нельзя перенести в " +
                  BankFormatName(format) + ": " + what + ".");
}

// A field's text, checked for what the format cannot carry.
void CheckText(const Question& q, int field, const std::string& text, ExportFormat format) {
  const std::string where = std::string("в ") + kFields[field];
  // Nothing to show, which Moodle's import would take as no option at all.
  if (BankReading::ShowsNothing(text)) Refuse(q, format, where + " нет текста; заполните его");
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      Refuse(q, format, where + " управляющий символ (знак " + std::to_string(static_cast<int>(c)) +
                            "), например перевод строки; уберите его");
    }
  }
  // Moodle's Aiken import escapes an option's text twice: «<» would reach the class as «&lt;».
  if (format == ExportFormat::Aiken && field > 0 && text.find_first_of("<>&") != std::string::npos) {
    Refuse(q, format, where + " знак «<», «>» или «&», а импорт Aiken в Moodle покажет его как «&lt;» и подобное; "
                              "выгрузите вопросы в GIFT или Moodle XML");
  }
  const bool trims = format != ExportFormat::MoodleXml;
  if (trims && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' || text.back() == '\t')) {
    Refuse(q, format, where + " пробел в начале или в конце, а этот формат его отбросит; уберите его");
  }
}

// A format mark such as [html], which Moodle reads at the start of a GIFT
// text and which has no escape.
bool StartsWithFormatMark(const std::string& text) {
  for (const char* mark : {"[html]", "[moodle]", "[plain]", "[markdown]"}) {
    if (text.starts_with(mark)) return true;
  }
  return false;
}

// "B. …", "B) …" or "ANSWER: …": what Aiken reads as an option or the answer.
bool LooksLikeAikenOption(const std::string& text) {
  if (text.starts_with("ANSWER:")) return true;
  return text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && (text[1] == '.' || text[1] == ')');
}

Question Read(const QuestionTable& table, int number, ExportFormat format) {
  Question q;
  q.number = number;
  q.text = table.Field(number, QuestionTable::kQuestionField);
  for (int o = 0; o < kOptions; ++o) {
    q.options[static_cast<std::size_t>(o)] = table.Field(number, QuestionTable::kFirstOptionField + o);
  }
  const std::string key = table.Field(number, QuestionTable::kKeyField);
  if (key.size() != 1 || key[0] < '1' || key[0] > '0' + kOptions) {
    Refuse(q, format, "номер верного ответа «" + key +
                          "» не цифра от 1 до 4, и программа засчитывает этот вопрос неверным всегда; исправьте номер");
  }
  q.right = key[0] - '0';
  CheckText(q, 0, q.text, format);
  if (format == ExportFormat::Aiken && LooksLikeAikenOption(q.text)) {
    Refuse(q, format, "вопрос начинается как вариант ответа или строка ANSWER:, и Moodle прочтёт его так; измените начало");
  }
  if (format == ExportFormat::Aiken && q.text.size() < 2) {
    Refuse(q, format, "вопрос из одного знака, а такую строку Moodle пропускает вместе с вопросом; допишите вопрос");
  }
  for (int o = 0; o < kOptions; ++o) CheckText(q, o + 1, q.options[static_cast<std::size_t>(o)], format);
  return q;
}

// GIFT's special characters, each behind a backslash.
std::string GiftText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view("~=#{}:\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// An option as Moodle reads the class's text: one that starts with % would
// give its weight, and one that starts with a format mark its format, so
// each gets a weight or a mark of its own first, which Moodle takes instead.
std::string GiftOption(const std::string& text, bool right) {
  std::string out = right ? "  =" : "  ~";
  if (text.starts_with('%')) out += right ? "%100%" : "%0%";
  else if (StartsWithFormatMark(text)) out += "[plain]";
  return out + GiftText(text) + "\n";
}

// [plain] first: without a mark Moodle reads the text as HTML, and the
// class's text is plain, "<b>" and "&amp;" included; it also keeps a text
// that starts with // or with a mark of its own from being read as either.
std::string Gift(const Question& q) {
  std::string out = "[plain]" + GiftText(q.text) + " {\n";
  for (int o = 0; o < kOptions; ++o) out += GiftOption(q.options[static_cast<std::size_t>(o)], o + 1 == q.right);
  return out + "}\n\n";
}

std::string Aiken(const Question& q) {
  std::string out = q.text + "\n";
  for (int o = 0; o < kOptions; ++o) out += std::string(1, static_cast<char>('A' + o)) + ". " + q.options[static_cast<std::size_t>(o)] + "\n";
  return out + "ANSWER: " + std::string(1, static_cast<char>('A' + q.right - 1)) + "\n\n";
}

std::string MoodleXml(const Question& q) {
  std::string out = "  <question type=\"multichoice\">\n    <name><text>Вопрос " + std::to_string(q.number) +
                    "</text></name>\n    <questiontext format=\"plain_text\"><text>" + MarkupText(q.text) +
                    "</text></questiontext>\n    <single>true</single>\n    <shuffleanswers>false</shuffleanswers>\n"
                    "    <answernumbering>123</answernumbering>\n";
  for (int o = 0; o < kOptions; ++o) {
    out += "    <answer fraction=\"" + std::string(o + 1 == q.right ? "100" : "0") + "\" format=\"plain_text\"><text>" +
           MarkupText(q.options[static_cast<std::size_t>(o)]) + "</text></answer>\n";
  }
  return out + "  </question>\n";
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  if (name == "gift") return ExportFormat::Gift;
  if (name == "aiken") return ExportFormat::Aiken;
  if (name == "moodle-xml") return ExportFormat::MoodleXml;
  return std::nullopt;
}

namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Where a format with comments carries the export's mark: a comment line
// with the digest of all the rest, so that an export edited since is known.
// Aiken has no comments: an export of its is known by reading it back.
struct MarkPlace {
  std::size_t at;  // the mark's line starts here
  DigestLine line;
};

std::optional<MarkPlace> MarkIn(ExportFormat format) {
  switch (format) {
    case ExportFormat::Gift: return MarkPlace{0, {"// proverka-check ", "\n\n"}};
    case ExportFormat::MoodleXml: return MarkPlace{kXmlDeclaration.size(), {"<!-- proverka-check ", " -->\n"}};
    case ExportFormat::Aiken:
    case ExportFormat::Numbered:
    case ExportFormat::CsvTable:
    case ExportFormat::WordDocument:
    case ExportFormat::OpenDocumentText:
    case ExportFormat::ExcelWorkbook:
    case ExportFormat::OpenDocumentSheet: return std::nullopt;  // no comments; and no format of Moodle's, never written
  }
  return std::nullopt;
}

std::string MarkLine(const MarkPlace& place, std::string_view unmarked) {
  Digest digest;
  digest.Add(unmarked);
  return place.line.For(digest);
}

std::string Unmarked(const QuestionTable& table, ExportFormat format) {
  std::string out = format == ExportFormat::MoodleXml ? std::string(kXmlDeclaration) + "<quiz>\n" : "";
  for (int n = 1; n <= QuestionTable::kRecords; ++n) {
    const Question q = Read(table, n, format);
    switch (format) {
      case ExportFormat::Gift: out += Gift(q); break;
      case ExportFormat::Aiken: out += Aiken(q); break;
      case ExportFormat::MoodleXml: out += MoodleXml(q); break;
      case ExportFormat::Numbered:
      case ExportFormat::CsvTable:
      case ExportFormat::WordDocument:
      case ExportFormat::OpenDocumentText:
      case ExportFormat::ExcelWorkbook:
      case ExportFormat::OpenDocumentSheet: break;  // ExportFormatNamed names Moodle's three alone
    }
  }
  return format == ExportFormat::MoodleXml ? out + "</quiz>\n" : out;
}

}  // namespace

std::string ExportQuestions(const QuestionTable& table, ExportFormat format) {
  std::string out = Unmarked(table, format);
  if (const std::optional<MarkPlace> place = MarkIn(format)) out.insert(place->at, MarkLine(*place, out));
  return out;
}

namespace {

// An export of ten questions is a few kilobytes; a bank may be larger.
constexpr long long kExportLimit = 4 * 1024 * 1024;

// Ours, unchanged: its mark holds the digest of the rest; or, in Aiken,
// reading it back and exporting again gives it byte for byte.
std::optional<std::string> NotOurExport(Sys::File& file, long long size, ExportFormat format) {
  const std::optional<std::string> bytes = WholeFile(file, size, kExportLimit);
  const std::string notOurs = std::string("в нём нет отметки, которую ставит на свои выгрузки proverka-check");
  if (!bytes || BankFormatOf(*bytes) != format) return notOurs;
  if (const std::optional<MarkPlace> place = MarkIn(format)) {
    const std::size_t length = place->line.Size();
    if (bytes->size() < place->at + length || !place->line.Shapes(std::string_view(*bytes).substr(place->at, length))) {
      return notOurs;
    }
    std::string unmarked = *bytes;
    unmarked.erase(place->at, length);
    if (bytes->compare(place->at, length, MarkLine(*place, unmarked)) != 0) return std::string("его изменили после выгрузки");
    return std::nullopt;
  }
  const std::string notTen = std::string("он не читается как десять вопросов, выгруженных proverka-check в ") + BankFormatName(format);
  const Bank bank = ReadBank(*bytes, format);
  if (bank.usable.size() != QuestionTable::kRecords || !bank.skipped.empty() || bank.moreSkipped != 0) return notTen;
  QuestionTable table;
  for (int n = 1; n <= QuestionTable::kRecords; ++n) {
    const BankQuestion& q = bank.usable[static_cast<std::size_t>(n - 1)];
    table.Field(n, QuestionTable::kKeyField) = std::to_string(q.right);
    table.Field(n, QuestionTable::kQuestionField) = q.text;
    for (int o = 0; o < kOptions; ++o) {
      table.Field(n, QuestionTable::kFirstOptionField + o) = q.options[static_cast<std::size_t>(o)];
    }
  }
  if (ExportQuestions(table, format) != *bytes) return notTen;
  return std::nullopt;
}

}  // namespace

OwnKind BankKind(ExportFormat format) {
  return {std::string("банк ") + BankFormatName(format) + ", выгруженный proverka-check",
          [format](Sys::File& file, long long size) { return NotOurExport(file, size, format); }};
}
