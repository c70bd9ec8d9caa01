#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the window and the keeper say to each other. The keeper runs the test
// in a protected class folder for a student who may not read its question
// file; the window only draws and forwards. Each message is its kind's
// letter, then each of its fields as its length in decimal, ':' and its bytes,
// then LF: "C1:3\n" is a click on the third option. Each kind has a fixed
// number of fields, and each side bounds what it takes: the keeper takes
// nothing from the window it has not checked.
namespace KeeperProtocol {

enum class Kind : char {
  // From the window.
  Folder = 'F',  // the first message: the class folder the test is to run in
  Load = 'L',    // the load event
  Click = 'C',   // an option clicked: "1" to "4"
  Close = 'U',   // the window is being closed
  Typed = 'T',   // the reply to Ask: the text typed, empty for Cancel
  Chosen = 'B',  // the reply to Box: "1" OK, "2" Cancel
  // From the keeper.
  Caption = 'S',  // a caption set: the control's number, its text
  Ask = 'I',      // the one-line prompt: its prompt, its title
  Box = 'M',      // the OK/Cancel box: its prompt, its title
  Unload = 'Q',   // the window is to close
  Done = 'D',     // the event is handled: "1" when a question waits for its answer, else "0"
  Failed = 'E',   // the event failed: the message to show
};

struct Message {
  Kind kind = Kind::Load;
  std::vector<std::string> fields;

  bool operator==(const Message&) const = default;
};

// The message as its bytes.
std::string Encode(const Message& message);

// The longest a field may be: what a student types, a folder's path, or a
// caption read from the question file.
inline constexpr std::size_t kMaxFromWindow = 4096;
inline constexpr std::size_t kMaxFromKeeper = 1 << 20;

// Takes one message from the front of `bytes`, consuming it; nothing while
// the bytes hold only the start of one. Throws FileError for bytes that are
// no message of a kind `fromWindow` sends, or a field longer than its bound.
std::optional<Message> Take(std::string& bytes, bool fromWindow);

}  // namespace KeeperProtocol
