#include "BlockReader.h"

#include <algorithm>

namespace {

// The `n`th CR (n >= 1) in [p, end), or nullptr with `counted` set to how many
// there were. Whole windows are counted in bulk, which the compiler vectorises;
// only the window holding the answer is searched byte by byte.
const char* FindNthCr(const char* p, const char* end, int n, int& counted) {
  constexpr std::ptrdiff_t kWindow = 64;
  counted = 0;
  while (end - p >= kWindow) {
    const auto inWindow = static_cast<int>(std::count(p, p + kWindow, '\r'));
    if (counted + inWindow >= n) break;
    counted += inWindow;
    p += kWindow;
  }
  for (; p < end; ++p) {
    if (*p == '\r' && ++counted == n) return p;
  }
  return nullptr;
}

}  // namespace

BlockReader::BlockReader(int linesPerBlock) : linesPerBlock_(linesPerBlock) {}

void BlockReader::Feed(std::string_view chunk) {
  if (skipLf_ && !chunk.empty()) {
    skipLf_ = false;
    if (chunk.front() == '\n') chunk.remove_prefix(1);
  }
  while (!chunk.empty()) {
    int counted = 0;
    const char* cr = FindNthCr(chunk.data(), chunk.data() + chunk.size(), linesPerBlock_ - linesInRest_, counted);
    if (cr == nullptr) {
      rest_.append(chunk);
      linesInRest_ += counted;
      return;
    }
    const auto blockEnd = static_cast<std::size_t>(cr - chunk.data()) + 1;
    rest_.append(chunk.data(), blockEnd);
    lastBlock_.swap(rest_);
    rest_.clear();
    linesInRest_ = 0;
    ++completeBlocks_;
    chunk.remove_prefix(blockEnd);
    skipLf_ = chunk.empty();
    if (!chunk.empty() && chunk.front() == '\n') chunk.remove_prefix(1);
  }
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t cr = bytes.find('\r');
    lines.push_back(bytes.substr(0, cr));
    if (cr == std::string_view::npos) break;
    bytes.remove_prefix(cr + 1);
    if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
  }
  return lines;
}
