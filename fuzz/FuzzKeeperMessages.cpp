// Feeds arbitrary bytes to the reader of the keeper's messages, as from the
// window and as from the keeper: it never crashes or loops, takes nothing
// but whole messages of the kinds that side sends, and each message taken,
// written again, is the very bytes it was taken from.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FileError.h"
#include "KeeperProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const bool fromWindow : {true, false}) {
    // What is left to take, and where it starts in the input: compared
    // there, so that no message's check copies the rest of the input.
    std::string bytes(input);
    std::size_t at = 0;
    try {
      for (;;) {
        const std::optional<KeeperProtocol::Message> message = KeeperProtocol::Take(bytes, fromWindow);
        if (!message) {
          if (bytes.size() != input.size() - at) std::abort();  // nothing taken, nothing consumed
          break;
        }
        const std::string again = KeeperProtocol::Encode(*message);
        if (input.substr(at, again.size()) != again || bytes.size() != input.size() - at - again.size()) std::abort();
        at += again.size();
      }
    } catch (const FileError&) {
      // Bytes no side sends: refused, which is all that is asked.
    }
  }
  return 0;
}
