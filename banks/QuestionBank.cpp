#include "QuestionBank.h"

#include <algorithm>
#include <cstdlib>

#include "BankReading.h"
#include "OfficeBank.h"

namespace {

using namespace BankReading;


// ---- GIFT -----------------------------------------------------------------

// The position of the first `c` in `s` from `from` that no backslash escapes.
std::size_t FindUnescaped(std::string_view s, char c, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == c) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The position of the first of `chars` in `s` from `from` that no backslash
// escapes.
std::size_t FindAnyUnescaped(std::string_view s, std::string_view chars, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (chars.find(s[i]) != std::string_view::npos) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::size_t FindUnescaped(std::string_view s, std::string_view what, std::size_t from = 0) {
  for (std::size_t i = from; i + what.size() <= s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s.compare(i, what.size(), what) == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// GIFT's escapes undone: \~ \= \# \{ \} \: \\ stand for themselves and \n
// for a line break; any other backslash is kept.
std::string Unescaped(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char next = s[i + 1];
      if (std::string_view("~=#{}:\\").find(next) != std::string_view::npos) {
        out += next;
        ++i;
        continue;
      }
      if (next == 'n') {
        out += '\n';
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// The formats a GIFT text can be in. With no mark Moodle takes its own,
// which shows HTML as HTML.
enum class GiftFormat { Html, Plain, Markdown };

bool IsSpaceOrPunctuation(char c) {
  return std::string_view(" \t\r\n.,;:!?()[]{}\"'-").find(c) != std::string_view::npos;
}

// Markdown's emphasis marks taken away: a run of * or _ that opens a word or
// closes one; one within a word, as in 2*3, stays.
std::string WithoutEmphasis(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '*' && s[i] != '_') {
      out += s[i++];
      continue;
    }
    std::size_t end = i;
    while (end < s.size() && s[end] == s[i]) ++end;
    const bool before = i == 0 || IsSpaceOrPunctuation(s[i - 1]);
    const bool after = end == s.size() || IsSpaceOrPunctuation(s[end]);
    if (before == after) out.append(s.substr(i, end - i));
    i = end;
  }
  return out;
}

// A text of the question as the test shows it: escapes undone, markup made
// plain with white space as a page shows it, plain text's lines joined;
// `picture` is set when the markup shows one.
std::string GiftText(std::string_view raw, GiftFormat format, bool& picture) {
  const std::string text = Unescaped(raw);
  if (format == GiftFormat::Plain) return JoinedLines(text);
  if (format == GiftFormat::Markdown) return JoinedLines(WithoutEmphasis(text));
  const HtmlText shown = PlainFromHtml(text);
  picture = picture || shown.picture;
  return Collapsed(shown.text);
}

struct GiftAnswer {
  bool right = false;
  bool partial = false;   // a weight other than full or none
  bool weighted = false;  // a ~ with a weight: Moodle's many-answer question when no = is there
  std::string_view raw;
};

// The answers of a block, each from its = or ~ to the next, without their
// feedback (from an unescaped #); the block's general feedback (####) is
// dropped first, and so is an answer with no text, as Moodle drops it (the
// "~" of "~=Париж"). Each = or ~ is found once: a block of many answers is
// read in one pass.
std::vector<GiftAnswer> GiftAnswers(std::string_view block) {
  block = block.substr(0, FindUnescaped(block, "####"));
  std::vector<GiftAnswer> answers;
  for (std::size_t at = FindAnyUnescaped(block, "=~"); at != std::string_view::npos;) {
    const std::size_t next = FindAnyUnescaped(block, "=~", at + 1);
    const std::size_t end = std::min(next, block.size());
    GiftAnswer answer;
    answer.right = block[at] == '=';
    std::string_view raw = Trimmed(block.substr(at + 1, end - at - 1));
    if (raw.starts_with('%')) {
      const std::size_t close = raw.find('%', 1);
      const std::string weight(raw.substr(1, close == std::string_view::npos ? 0 : close - 1));
      const double percent = std::strtod(weight.c_str(), nullptr);
      answer.weighted = !answer.right;
      if (percent == 100) answer.right = true;
      answer.partial = percent != 100 && percent != 0;
      raw = close == std::string_view::npos ? std::string_view() : Trimmed(raw.substr(close + 1));
    }
    answer.raw = raw.substr(0, FindUnescaped(raw, '#'));
    if (!Blank(answer.raw)) answers.push_back(answer);
    at = next;
  }
  return answers;
}

// A format mark, [html], [moodle], [plain] or [markdown], at the start of a
// question's or an answer's text, taken off it and given in `format`. False
// where there is none.
bool TakeFormatMark(std::string_view& text, GiftFormat& format) {
  static const std::pair<std::string_view, GiftFormat> kMarks[] = {{"[html]", GiftFormat::Html},
                                                                   {"[moodle]", GiftFormat::Html},
                                                                   {"[plain]", GiftFormat::Plain},
                                                                   {"[markdown]", GiftFormat::Markdown}};
  for (const auto& [mark, named] : kMarks) {
    if (text.starts_with(mark)) {
      format = named;
      text = Trimmed(text.substr(mark.size()));
      return true;
    }
  }
  return false;
}

bool IsTrueFalse(std::string_view block) {
  const std::string_view word = Trimmed(block.substr(0, FindUnescaped(block, '#')));
  return word == "T" || word == "F" || word == "TRUE" || word == "FALSE";
}

// One question of a GIFT bank: usable, skipped, or (a category) neither.
void ReadGiftQuestion(std::string_view chunk, long line, Bank& bank) {
  chunk = Trimmed(chunk);
  // A category is a line of its own; a question may follow it at once.
  while (chunk.starts_with("$CATEGORY:")) {
    const std::size_t end = chunk.find('\n');
    if (end == std::string_view::npos) return;
    chunk = Trimmed(chunk.substr(end + 1));
    ++line;
  }
  std::string title;
  if (chunk.starts_with("::")) {
    const std::size_t close = FindUnescaped(chunk, "::", 2);
    if (close == std::string_view::npos) {
      Note(bank, Skip(line, chunk, "название вопроса не закрыто знаками ::"));
      return;
    }
    title = JoinedLines(Unescaped(chunk.substr(2, close - 2)));
    chunk = Trimmed(chunk.substr(close + 2));
  }
  GiftFormat format = GiftFormat::Html;
  TakeFormatMark(chunk, format);
  const std::string_view start = title.empty() ? chunk : std::string_view(title);
  const std::size_t open = FindUnescaped(chunk, '{');
  if (open == std::string_view::npos) return Note(bank, Skip(line, start, "это описание, а не вопрос: нет ответов в { }"));
  const std::size_t close = FindUnescaped(chunk, '}', open + 1);
  if (close == std::string_view::npos) return Note(bank, Skip(line, start, "нет закрывающей скобки }"));
  const std::string_view block = Trimmed(chunk.substr(open + 1, close - open - 1));
  if (!Blank(chunk.substr(close + 1))) {
    return Note(bank, Skip(line, start, "ответы стоят внутри текста (вопрос с пропуском)"));
  }
  // As Moodle tells the kinds: a wrong answer (~) makes a multiple choice,
  // whatever an arrow in a feedback says.
  const bool choice = FindUnescaped(block, '~') != std::string_view::npos;
  const char* why = nullptr;
  if (block.empty()) why = "это эссе: вариантов ответа нет";
  else if (block.starts_with('#')) why = "это числовой вопрос";
  else if (!choice && IsTrueFalse(block)) why = "это вопрос «верно/неверно»";
  else if (!choice && FindUnescaped(block, "->") != std::string_view::npos) why = "это вопрос на соответствие";
  if (why != nullptr) return Note(bank, Skip(line, start, why));
  const std::vector<GiftAnswer> answers = GiftAnswers(block);
  if (FindUnescaped(block, '=') == std::string_view::npos &&
      std::any_of(answers.begin(), answers.end(), [](const GiftAnswer& a) { return a.weighted; })) {
    return Note(bank, Skip(line, start, "в Moodle в нём можно выбрать несколько вариантов: у них веса %…%, а знака = нет"));
  }
  const long rights = std::count_if(answers.begin(), answers.end(), [](const GiftAnswer& a) { return a.right; });
  if (rights == static_cast<long>(answers.size())) {
    return Note(bank, Skip(line, start, "это вопрос с кратким ответом: неверных вариантов нет"));
  }
  if (std::any_of(answers.begin(), answers.end(), [](const GiftAnswer& a) { return a.partial; })) {
    return Note(bank, Skip(line, start, "у вариантов частичные баллы, а в тесте верен ровно один"));
  }
  if (answers.size() != kOptions) {
    return Note(bank, 
        Skip(line, start, "вариантов " + std::to_string(answers.size()) + ", а в тесте их четыре"));
  }
  if (rights != 1) {
    return Note(bank, Skip(line, start, "верных вариантов " + std::to_string(rights) + ", а нужен один"));
  }
  BankQuestion q;
  q.line = line;
  bool picture = false;
  q.text = GiftText(chunk.substr(0, open), format, picture);
  for (int o = 0; o < kOptions; ++o) {
    const GiftAnswer& a = answers[static_cast<std::size_t>(o)];
    // An answer is in its question's format unless it has a mark of its own.
    std::string_view raw = a.raw;
    GiftFormat answerFormat = format;
    TakeFormatMark(raw, answerFormat);
    q.options[static_cast<std::size_t>(o)] = GiftText(raw, answerFormat, picture);
    if (a.right) q.right = o + 1;
  }
  if (picture) return Note(bank, Skip(line, start, kPictureSkipped));
  Keep(bank, std::move(q), start);
}

// Questions are parted by blank lines; a line that begins with // is a comment.
void ReadGift(std::string_view text, Bank& bank) {
  std::string chunk;
  long first = 0;
  const auto finish = [&] {
    if (!chunk.empty()) ReadGiftQuestion(chunk, first, bank);
    chunk.clear();
  };
  ForEachLine(text, [&](const Line& line) {
    // A category line ends the question before it, as a blank line does,
    // and the one after may follow it at once.
    if (Blank(line.text) || Trimmed(line.text).starts_with("$CATEGORY:")) {
      finish();
    } else if (!Trimmed(line.text).starts_with("//")) {
      if (chunk.empty()) first = line.number;
      chunk.append(line.text).append("\n");
    }
    return true;
  });
  finish();
}

// ---- Aiken ----------------------------------------------------------------

// "B. text", "B) text", or with no space, "B)text", as Moodle takes them: the
// letter, or 0 for a line that is no option.
char AikenOption(std::string_view line, std::string_view& text) {
  if (line.size() < 2 || line[0] < 'A' || line[0] > 'Z' || (line[1] != '.' && line[1] != ')')) return 0;
  text = Trimmed(line.substr(2));
  return line[0];
}

bool IsAikenAnswer(std::string_view line) { return line.starts_with("ANSWER:"); }

// The letter of an ANSWER line, or 0 where it has none.
char AikenAnswer(std::string_view line) {
  const std::string_view letter = Trimmed(line.substr(7));
  return letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z' ? letter[0] : 0;
}

// The question being read: the last line of text before its options (as
// Moodle takes it, so that a preamble is no part of the first question), its
// options in order, and the line it starts on.
struct AikenQuestion {
  long line = 0;
  std::string text;
  std::vector<std::pair<char, std::string>> options;
};

// Why the question an ANSWER line ends cannot be given, or nothing.
const char* AikenFault(const AikenQuestion& q, char answer) {
  bool inOrder = q.options.size() == kOptions;
  for (std::size_t o = 0; inOrder && o < q.options.size(); ++o) inOrder = q.options[o].first == 'A' + static_cast<int>(o);
  const bool known = std::any_of(q.options.begin(), q.options.end(), [answer](const auto& o) { return o.first == answer; });
  const bool empty = std::any_of(q.options.begin(), q.options.end(), [](const auto& o) { return o.second.empty(); });
  if (q.text.empty()) return "нет текста вопроса";
  if (answer == 0) return "в строке ANSWER: не заглавная латинская буква варианта";
  if (q.options.size() != kOptions) return "вариантов не четыре";
  if (!inOrder) return "варианты не идут по порядку от A до D";
  if (!known) return "в строке ANSWER: буква, которой нет среди вариантов";
  if (empty) return "пустой вариант";
  return nullptr;
}

void EndAikenQuestion(AikenQuestion& q, char answer, Bank& bank) {
  if (const char* fault = AikenFault(q, answer)) {
    Note(bank, Skip(q.line, q.text, fault));
  } else {
    BankQuestion taken;
    taken.line = q.line;
    taken.text = q.text;
    for (int o = 0; o < kOptions; ++o) taken.options[static_cast<std::size_t>(o)] = q.options[static_cast<std::size_t>(o)].second;
    taken.right = answer - 'A' + 1;
    Keep(bank, std::move(taken), q.text);
  }
  q = {};
}

// A question is a line of text, its options in order from A, and the ANSWER
// line that ends it. A line of text after options begins the next question,
// the unfinished one skipped; lines shorter than two characters are passed
// over, as Moodle passes them.
void ReadAiken(std::string_view bankText, Bank& bank) {
  AikenQuestion q;
  ForEachLine(bankText, [&](const Line& line) {
    const std::string_view content = Trimmed(line.text);
    if (content.size() < 2) return true;
    std::string_view optionText;
    if (IsAikenAnswer(content)) {
      if (q.line == 0) q.line = line.number;
      EndAikenQuestion(q, AikenAnswer(content), bank);
    } else if (const char letter = AikenOption(content, optionText)) {
      if (q.line == 0) q.line = line.number;
      q.options.emplace_back(letter, std::string(optionText));
    } else {
      if (!q.options.empty()) {
        Note(bank, Skip(q.line, q.text, q.text.empty() ? "варианты без текста вопроса" : "нет строки ANSWER: после вариантов"));
        q = {};
      }
      q.line = line.number;
      q.text = content;
    }
    return true;
  });
  if (!q.options.empty()) Note(bank, Skip(q.line, q.text, "нет строки ANSWER: в конце"));
}

// ---- What a text is --------------------------------------------------------

// A file of the program's own: a key digit every six lines, through the first sixty.
bool LooksLikeQuestionFile(std::string_view text) {
  constexpr long kLines = 60;
  long seen = 0;
  bool keys = true;
  ForEachLine(text, [&](const Line& line) {
    const std::string_view key = Trimmed(line.text);
    if (line.number % 6 == 1) keys = key.size() == 1 && key[0] >= '1' && key[0] <= '4';
    seen = line.number;
    return keys && seen < kLines;
  });
  return keys && seen >= kLines;
}

}  // namespace

std::optional<BankFormat> BankFormatOf(std::string_view text) {
  if (LooksLikeQuestionFile(text)) return std::nullopt;
  // No text holds a zero byte: a zip (a Word or LibreOffice file, a
  // spreadsheet) or any other binary is no bank, whatever braces it holds.
  if (text.substr(0, 64 * 1024).find('\0') != std::string_view::npos || text.starts_with("PK\x03\x04")) return std::nullopt;
  // A header row of a table's columns says so before any brace or letter can.
  if (LooksLikeCsvTable(text)) return BankFormat::CsvTable;
  const std::string_view start = Trimmed(text.substr(0, 4096));
  const bool xmlStart = (start.starts_with("<?xml") || start.starts_with("<quiz")) && text.find("<question") != std::string_view::npos;
  // A whole quiz is Moodle XML whatever its texts say; one that only starts
  // like one may be an Aiken or GIFT bank whose first question does, and is
  // taken for XML (read to where it breaks) only if it is neither.
  if (xmlStart && Trimmed(text).ends_with("</quiz>")) return BankFormat::MoodleXml;
  bool answerLine = false;
  bool optionLine = false;
  bool giftBlock = false;
  ForEachLine(text, [&](const Line& line) {
    const std::string_view content = Trimmed(line.text);
    std::string_view optionText;
    answerLine = answerLine || (IsAikenAnswer(content) && AikenAnswer(content) != 0);
    optionLine = optionLine || AikenOption(content, optionText) != 0;
    const std::size_t open = FindUnescaped(content, '{');
    if (open != std::string_view::npos) {
      const std::string_view after = Trimmed(content.substr(open + 1));
      giftBlock = giftBlock || after.empty() || after.front() == '=' || after.front() == '~' || after.front() == '}';
    }
    return !(answerLine && optionLine);
  });
  if (answerLine && optionLine) return BankFormat::Aiken;
  if (giftBlock) return BankFormat::Gift;
  if (xmlStart) return BankFormat::MoodleXml;
  if (LooksNumbered(text)) return BankFormat::Numbered;
  return std::nullopt;
}

Bank ReadBank(std::string_view text, BankFormat format) {
  Bank bank;
  bank.format = format;
  switch (format) {
    case BankFormat::Gift: ReadGift(text, bank); break;
    case BankFormat::Aiken: ReadAiken(text, bank); break;
    case BankFormat::MoodleXml: ReadMoodleXml(text, bank); break;
    case BankFormat::Numbered: ReadNumberedText(text, bank); break;
    case BankFormat::CsvTable: ReadCsvTable(text, bank); break;
    case BankFormat::WordDocument:
    case BankFormat::OpenDocumentText:
    case BankFormat::ExcelWorkbook:
    case BankFormat::OpenDocumentSheet: ReadOfficeBank(ZipArchive(text, "документ"), format, bank); break;
  }
  return bank;
}

const char* BankFormatName(BankFormat format) {
  switch (format) {
    case BankFormat::Gift: return "GIFT";
    case BankFormat::Aiken: return "Aiken";
    case BankFormat::MoodleXml: return "Moodle XML";
    case BankFormat::Numbered: return "нумерованный список вопросов";
    case BankFormat::CsvTable: return "таблица CSV";
    case BankFormat::WordDocument: return "документ Word";
    case BankFormat::OpenDocumentText: return "документ LibreOffice";
    case BankFormat::ExcelWorkbook: return "таблица Excel";
    case BankFormat::OpenDocumentSheet: return "таблица LibreOffice";
  }
  return "";
}

const char* BankPlaceName(BankFormat format) {
  return format == BankFormat::WordDocument || format == BankFormat::OpenDocumentText ? "абзац" : "строка";
}

Pick ParsePick(std::string_view list, int usable) {
  Pick pick;
  const auto wrong = [&pick](std::string what) {
    pick.numbers.clear();
    pick.wrong = std::move(what);
    return pick;
  };
  if (Trimmed(list).empty()) return wrong("номера не названы");
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string item(Trimmed(list.substr(0, comma)));
    const std::size_t dash = item.find('-');
    const auto number = [](std::string_view s) -> int {
      if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return 0;
      return std::atoi(std::string(s).c_str());
    };
    const int from = number(Trimmed(item.substr(0, dash)));
    const int to = dash == std::string::npos ? from : number(Trimmed(item.substr(dash + 1)));
    if (item.empty()) return wrong("между запятыми нет номера");
    if (from < 1 || to < 1) return wrong("«" + item + "» — не номер и не промежуток вроде 7-14");
    if (to < from) return wrong("в «" + item + "» конец меньше начала");
    if (to > usable) {
      return wrong("вопроса " + std::to_string(dash == std::string::npos || from > usable ? from : usable + 1) +
                   " нет: пригодных вопросов " + std::to_string(usable));
    }
    for (int n = from; n <= to; ++n) pick.numbers.push_back(n);
    if (comma == std::string_view::npos) return pick;
    list = list.substr(comma + 1);
  }
}
