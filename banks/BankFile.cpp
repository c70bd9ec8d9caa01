#include "BankFile.h"

#include "Cp1251.h"
#include "FileError.h"
#include "FileStream.h"
#include "TextEncoding.h"
#include "Utf16.h"

namespace {

constexpr long long kBankLimit = 4 * 1024 * 1024;

// The start of a file, up to `limit` bytes and one more, so that the caller
// can tell whether there was more.
std::string StartOf(const std::string& name, long long limit) {
  std::string start;
  InputFile input(name);
  input.Read([&start, limit](std::string_view chunk) {
    start.append(chunk.substr(0, static_cast<std::size_t>(limit + 1 - static_cast<long long>(start.size()))));
    return static_cast<long long>(start.size()) <= limit;
  });
  return start;
}

// The text of a bank as UTF-8, whichever encoding it was saved in.
std::string BankText(const std::string& file) {
  const std::string bytes = Utf16Decoded(file);
  EncodingGuess guess;
  guess.Feed(bytes);
  guess.Finish();
  if (guess.Result() == EncodingGuess::Encoding::Cp1251) return Cp1251::Decode(bytes);
  return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
}

}  // namespace

std::optional<Bank> BankInFile(const std::string& name) {
  const std::string start = StartOf(name, kBankLimit);
  const std::string text = BankText(start);
  const std::optional<BankFormat> format = BankFormatOf(text);
  if (!format) return std::nullopt;
  if (static_cast<long long>(start.size()) > kBankLimit) {
    throw FileError("«" + name + "» похож на банк, но больше 4 МБ: такой банк не читается. Разделите его "
                    "или выгрузите из Moodle только нужную категорию.");
  }
  return ReadBank(text, *format);
}
