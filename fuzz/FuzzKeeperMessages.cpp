// Feeds arbitrary bytes to the reader of the keeper's messages, as from the
// window and as from the keeper: it never crashes or loops, takes nothing
// but whole messages of the kinds that side sends, and each message taken,
// written again, is the very bytes it was taken from.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FileError.h"
#include "KeeperProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const bool fromWindow : {true, false}) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
      for (;;) {
        const std::string before = bytes;
        const std::optional<KeeperProtocol::Message> message = KeeperProtocol::Take(bytes, fromWindow);
        if (!message) {
          if (bytes != before) std::abort();  // nothing taken, nothing consumed
          break;
        }
        const std::string again = KeeperProtocol::Encode(*message);
        if (before.compare(0, again.size(), again) != 0 || before.size() != again.size() + bytes.size()) std::abort();
      }
    } catch (const FileError&) {
      // Bytes no side sends: refused, which is all that is asked.
    }
  }
  return 0;
}
