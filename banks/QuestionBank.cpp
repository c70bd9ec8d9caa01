#include "QuestionBank.h"

#include <algorithm>
#include <cstdlib>

#include "BankReading.h"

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

// A text of the question as the test shows it: escapes undone, markup made
// plain with white space as a page shows it, plain text's lines joined.
std::string GiftText(std::string_view raw, bool html) {
  const std::string text = Unescaped(raw);
  return html ? Collapsed(PlainFromHtml(text)) : JoinedLines(text);
}

struct GiftAnswer {
  bool right = false;
  bool partial = false;  // a weight other than full or none
  std::string_view raw;
};

// The answers of a block, each from its = or ~ to the next, without their
// feedback (from an unescaped #); the block's general feedback (####) is
// dropped first.
std::vector<GiftAnswer> GiftAnswers(std::string_view block) {
  block = block.substr(0, FindUnescaped(block, "####"));
  std::vector<GiftAnswer> answers;
  std::size_t i = 0;
  while (i < block.size()) {
    const std::size_t eq = FindUnescaped(block, '=', i);
    const std::size_t tilde = FindUnescaped(block, '~', i);
    const std::size_t at = std::min(eq, tilde);
    if (at == std::string_view::npos) break;
    const std::size_t nextEq = FindUnescaped(block, '=', at + 1);
    const std::size_t nextTilde = FindUnescaped(block, '~', at + 1);
    const std::size_t end = std::min({nextEq, nextTilde, block.size()});
    GiftAnswer answer;
    answer.right = block[at] == '=';
    std::string_view raw = Trimmed(block.substr(at + 1, end - at - 1));
    if (raw.starts_with('%')) {
      const std::size_t close = raw.find('%', 1);
      const std::string weight(raw.substr(1, close == std::string_view::npos ? 0 : close - 1));
      const long percent = std::strtol(weight.c_str(), nullptr, 10);
      if (percent == 100) answer.right = true;
      answer.partial = percent != 100 && percent != 0;
      raw = close == std::string_view::npos ? std::string_view() : Trimmed(raw.substr(close + 1));
    }
    answer.raw = raw.substr(0, FindUnescaped(raw, '#'));
    answers.push_back(answer);
    i = end;
  }
  return answers;
}

bool IsTrueFalse(std::string_view block) {
  const std::string_view word = Trimmed(block.substr(0, FindUnescaped(block, '#')));
  return word == "T" || word == "F" || word == "TRUE" || word == "FALSE";
}

// One question of a GIFT bank: usable, skipped, or (a category) neither.
void ReadGiftQuestion(std::string_view chunk, long line, Bank& bank) {
  chunk = Trimmed(chunk);
  if (chunk.starts_with("$CATEGORY:")) return;
  std::string title;
  if (chunk.starts_with("::")) {
    const std::size_t close = FindUnescaped(chunk, "::", 2);
    if (close == std::string_view::npos) {
      Note(bank, Skip(line, chunk, "название вопроса не закрыто знаками ::"));
      return;
    }
    title = GiftText(chunk.substr(2, close - 2), false);
    chunk = Trimmed(chunk.substr(close + 2));
  }
  bool html = false;
  if (chunk.starts_with('[')) {
    const std::size_t close = chunk.find(']');
    const std::string_view mark = close == std::string_view::npos ? "" : chunk.substr(0, close + 1);
    if (mark == "[html]" || mark == "[moodle]" || mark == "[plain]" || mark == "[markdown]") {
      html = mark == "[html]" || mark == "[moodle]";
      chunk = Trimmed(chunk.substr(close + 1));
    }
  }
  const std::string_view start = title.empty() ? chunk : std::string_view(title);
  const std::size_t open = FindUnescaped(chunk, '{');
  if (open == std::string_view::npos) return Note(bank, Skip(line, start, "это описание, а не вопрос: нет ответов в { }"));
  const std::size_t close = FindUnescaped(chunk, '}', open + 1);
  if (close == std::string_view::npos) return Note(bank, Skip(line, start, "нет закрывающей скобки }"));
  const std::string_view block = Trimmed(chunk.substr(open + 1, close - open - 1));
  if (!Blank(chunk.substr(close + 1))) {
    return Note(bank, Skip(line, start, "ответы стоят внутри текста (вопрос с пропуском)"));
  }
  const char* why = nullptr;
  if (block.empty()) why = "это эссе: вариантов ответа нет";
  else if (block.starts_with('#')) why = "это числовой вопрос";
  else if (IsTrueFalse(block)) why = "это вопрос «верно/неверно»";
  else if (FindUnescaped(block, "->") != std::string_view::npos) why = "это вопрос на соответствие";
  if (why != nullptr) return Note(bank, Skip(line, start, why));
  const std::vector<GiftAnswer> answers = GiftAnswers(block);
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
  q.text = GiftText(chunk.substr(0, open), html);
  for (int o = 0; o < kOptions; ++o) {
    const GiftAnswer& a = answers[static_cast<std::size_t>(o)];
    q.options[static_cast<std::size_t>(o)] = GiftText(a.raw, html);
    if (a.right) q.right = o + 1;
  }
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
    if (Blank(line.text)) {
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

// "B. text" or "B) text": the letter, or 0 for a line that is no option.
char AikenOption(std::string_view line, std::string_view& text) {
  if (line.size() < 3 || line[0] < 'A' || line[0] > 'Z' || (line[1] != '.' && line[1] != ')') || line[2] != ' ') {
    return 0;
  }
  text = Trimmed(line.substr(3));
  return line[0];
}

// "ANSWER: B": the letter, or 0 for another line.
char AikenAnswer(std::string_view line) {
  if (!line.starts_with("ANSWER:")) return 0;
  const std::string_view letter = Trimmed(line.substr(7));
  return letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z' ? letter[0] : 0;
}

// A question is its text, its options in order from A, and the ANSWER line
// that ends it.
void ReadAiken(std::string_view bankText, Bank& bank) {
  std::string text;
  std::vector<std::pair<char, std::string>> options;
  long first = 0;
  const char* broken = nullptr;
  const auto reset = [&] {
    text.clear();
    options.clear();
    broken = nullptr;
  };
  ForEachLine(bankText, [&](const Line& line) {
    const std::string_view content = Trimmed(line.text);
    if (content.empty()) return true;
    if (text.empty() && options.empty()) first = line.number;
    std::string_view optionText;
    if (const char answer = AikenAnswer(content)) {
      const auto right = std::find_if(options.begin(), options.end(), [answer](const auto& o) { return o.first == answer; });
      bool inOrder = options.size() == kOptions;
      for (std::size_t o = 0; inOrder && o < options.size(); ++o) inOrder = options[o].first == 'A' + static_cast<int>(o);
      const bool empty = std::any_of(options.begin(), options.end(), [](const auto& o) { return o.second.empty(); });
      if (broken == nullptr && text.empty()) broken = "нет текста вопроса";
      if (broken == nullptr && options.size() != kOptions) broken = "вариантов не четыре";
      if (broken == nullptr && !inOrder) broken = "варианты не идут по порядку от A до D";
      if (broken == nullptr && right == options.end()) broken = "в строке ANSWER: буква, которой нет среди вариантов";
      if (broken == nullptr && empty) broken = "пустой вариант";
      if (broken != nullptr) {
        Note(bank, Skip(first, text, broken));
      } else {
        BankQuestion q;
        q.line = first;
        q.text = text;
        for (int o = 0; o < kOptions; ++o) q.options[static_cast<std::size_t>(o)] = options[static_cast<std::size_t>(o)].second;
        q.right = static_cast<int>(right - options.begin()) + 1;
        Keep(bank, std::move(q), text);
      }
      reset();
    } else if (const char letter = AikenOption(content, optionText)) {
      options.emplace_back(letter, std::string(optionText));
    } else if (options.empty()) {
      text.append(text.empty() ? "" : " ").append(content);
    } else if (broken == nullptr) {
      broken = "после вариантов строка, которая не вариант и не ANSWER:";
    }
    return true;
  });
  if (!text.empty() || !options.empty()) Note(bank, Skip(first, text, "нет строки ANSWER: в конце"));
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
  const std::string_view start = Trimmed(text.substr(0, 4096));
  if ((start.starts_with("<?xml") || start.starts_with("<quiz")) && text.find("<question") != std::string_view::npos) {
    return BankFormat::MoodleXml;
  }
  bool answerLine = false;
  bool optionLine = false;
  bool giftBlock = false;
  ForEachLine(text, [&](const Line& line) {
    const std::string_view content = Trimmed(line.text);
    std::string_view optionText;
    answerLine = answerLine || AikenAnswer(content) != 0;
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
  return std::nullopt;
}

Bank ReadBank(std::string_view text, BankFormat format) {
  Bank bank;
  bank.format = format;
  switch (format) {
    case BankFormat::Gift: ReadGift(text, bank); break;
    case BankFormat::Aiken: ReadAiken(text, bank); break;
    case BankFormat::MoodleXml: ReadMoodleXml(text, bank); break;
  }
  return bank;
}

const char* BankFormatName(BankFormat format) {
  switch (format) {
    case BankFormat::Gift: return "GIFT";
    case BankFormat::Aiken: return "Aiken";
    case BankFormat::MoodleXml: return "Moodle XML";
  }
  return "";
}

std::optional<std::vector<int>> ParsePick(std::string_view list, int usable) {
  std::vector<int> picked;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string item(Trimmed(list.substr(0, comma)));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const std::size_t dash = item.find('-');
    const auto number = [](const std::string& s) -> int {
      if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return 0;
      return std::atoi(s.c_str());
    };
    const int from = number(item.substr(0, dash));
    const int to = dash == std::string::npos ? from : number(item.substr(dash + 1));
    if (from < 1 || to < from || to > usable) return std::nullopt;
    for (int n = from; n <= to; ++n) picked.push_back(n);
  }
  if (picked.empty()) return std::nullopt;
  return picked;
}
