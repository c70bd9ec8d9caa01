/*
 * Turns messages into bytes and back for both ends of the line between window and keeper. Encode
 * writes what it is given unchecked; Take looks the letter up in one table of shapes, cuts out
 * that many fields and tests the result. Bytes too few for a message give nothing and stay where
 * they are, so the caller appends more and asks again; malformed ones throw FileError.
 */
#include "KeeperProtocol.h"

#include "FileError.h"

namespace KeeperProtocol {
namespace {

struct Shape {
  Kind kind;
  bool fromWindow;
  std::size_t fields;
  // The one field whose bytes are one of these digits, or none.
  std::string_view digits;
};

// KeeperServer and KeeperSession index fields and cast digits without checks of their own, so the
// counts and digits here must suit them: Caption's "01234567" covers the eight values of Control.
constexpr Shape kShapes[] = {
    {Kind::Folder, true, 1, {}},        {Kind::Load, true, 0, {}},           {Kind::Click, true, 1, "1234"},
    {Kind::Close, true, 0, {}},         {Kind::Typed, true, 1, {}},          {Kind::Chosen, true, 1, "12"},
    {Kind::Caption, false, 2, "01234567"}, {Kind::Ask, false, 2, {}},        {Kind::Box, false, 2, {}},
    {Kind::Unload, false, 0, {}},       {Kind::Done, false, 1, "01"},        {Kind::Failed, false, 1, {}},
};

// Lengths of more digits than this are longer than any bound.
constexpr std::size_t kMaxDigits = 7;

[[noreturn]] void Garbled(const std::string& what) {
  throw FileError("Окно теста и программа, которая ведёт тест в защищённой папке, не поняли друг друга: " + what +
                  ". Тест не может продолжаться; ответы, данные до этой минуты, записаны в журнал.");
}

// The direction is part of the match: an 'S' from the window is refused like an unknown letter.
const Shape& ShapeOf(char letter, bool fromWindow) {
  for (const Shape& shape : kShapes) {
    if (static_cast<char>(shape.kind) == letter && shape.fromWindow == fromWindow) return shape;
  }
  Garbled("сообщение неизвестного вида (байт " + std::to_string(static_cast<unsigned char>(letter)) + ")");
}

// The field starting at `at`, moving `at` past it; nothing while incomplete.
std::optional<std::string> Field(const std::string& bytes, std::size_t& at, std::size_t bound) {
  std::size_t length = 0;
  std::size_t digits = 0;
  for (;; ++at, ++digits) {
    if (at == bytes.size()) return std::nullopt;
    const char c = bytes[at];
    if (c == ':' && digits > 0) break;
    // One way to write each length: no leading zero, no sign.
    if (c < '0' || c > '9' || digits == kMaxDigits || (digits == 1 && length == 0)) Garbled("неверная длина поля");
    // At most seven digits get here, so the length stays below 10000000 and cannot overflow.
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  // Judged by the length alone, so the caller need not gather an overlong field first.
  if (length > bound) Garbled("поле длиннее " + std::to_string(bound) + " байт");
  ++at;
  if (bytes.size() - at < length) return std::nullopt;
  std::string field = bytes.substr(at, length);
  at += length;
  return field;
}

}  // namespace

std::string Encode(const Message& message) {
  std::string bytes(1, static_cast<char>(message.kind));
  for (const std::string& field : message.fields) bytes.append(std::to_string(field.size())).append(1, ':').append(field);
  bytes.push_back('\n');
  return bytes;
}

std::optional<Message> Take(std::string& bytes, bool fromWindow) {
  if (bytes.empty()) return std::nullopt;
  const Shape& shape = ShapeOf(bytes.front(), fromWindow);
  Message message{shape.kind, {}};
  std::size_t at = 1;
  for (std::size_t i = 0; i < shape.fields; ++i) {
    std::optional<std::string> field = Field(bytes, at, fromWindow ? kMaxFromWindow : kMaxFromKeeper);
    if (!field) return std::nullopt;
    message.fields.push_back(std::move(*field));
  }
  if (at == bytes.size()) return std::nullopt;
  if (bytes[at] != '\n') Garbled("после полей сообщения нет конца строки");
  if (!shape.digits.empty()) {
    const std::string& only = message.fields.front();
    if (only.size() != 1 || shape.digits.find(only.front()) == std::string_view::npos) Garbled("неверное значение поля");
  }
  // Only a whole, checked message is removed: "C1:3\n" leaves `at` at 4, and five bytes go, LF
  // included.
  bytes.erase(0, at + 1);
  return message;
}

}  // namespace KeeperProtocol
