#include "BlockReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the first CR or LF is. find_first_of looks for each byte in the set
// with a call of its own, which made it most of a journal report's time; two
// memchr, the second only up to the CR, look at each byte about once.
std::size_t FindCrOrLf(std::string_view text, const char*& nextCr) {
  // The CR found last time still lies ahead unless a line ended at it: a
  // text with no CR at all (an LF copy, an index) is searched for one once.
  const char* const end = text.data() + text.size();
  if (nextCr == nullptr || nextCr < text.data()) {
    const auto* cr = static_cast<const char*>(std::memchr(text.data(), '\r', text.size()));
    nextCr = cr != nullptr ? cr : end;
  }
  const auto before = static_cast<std::size_t>(nextCr - text.data());
  const auto* lf = static_cast<const char*>(std::memchr(text.data(), '\n', before));
  if (lf != nullptr) return static_cast<std::size_t>(lf - text.data());
  return nextCr != end ? before : std::string_view::npos;
}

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

BlockReader::BlockReader(int linesPerBlock, std::size_t maxBlockBytes)
    : linesPerBlock_(linesPerBlock), maxBlockBytes_(maxBlockBytes) {}

bool BlockReader::Feed(std::string_view chunk) {
  if (tooLarge_) return false;
  if (skipLf_ && !chunk.empty()) {
    skipLf_ = false;
    if (chunk.front() == '\n') chunk.remove_prefix(1);
  }
  while (!chunk.empty()) {
    int counted = 0;
    const char* cr = FindNthCr(chunk.data(), chunk.data() + chunk.size(), linesPerBlock_ - linesInRest_, counted);
    const std::size_t taken = cr == nullptr ? chunk.size() : static_cast<std::size_t>(cr - chunk.data()) + 1;
    if (rest_.size() + taken > maxBlockBytes_) {
      tooLarge_ = true;
      rest_.clear();
      linesInRest_ = 0;
      lastBlock_.clear();
      return false;
    }
    rest_.append(chunk.data(), taken);
    if (cr == nullptr) {
      linesInRest_ += counted;
      return true;
    }
    lastBlock_.swap(rest_);
    rest_.clear();
    linesInRest_ = 0;
    ++completeBlocks_;
    chunk.remove_prefix(taken);
    skipLf_ = chunk.empty();
    if (!chunk.empty() && chunk.front() == '\n') chunk.remove_prefix(1);
  }
  return true;
}

int BlockReader::LinesInRest() const {
  if (rest_.empty()) return 0;
  const bool ended = rest_.back() == '\r' || (rest_.size() >= 2 && rest_.compare(rest_.size() - 2, 2, "\r\n") == 0);
  return linesInRest_ + (ended ? 0 : 1);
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

LineSplitter::LineSplitter(std::size_t maxKept, OnLine onLine, Ends ends)
    : maxKept_(maxKept), onLine_(std::move(onLine)), ends_(ends) {}

void LineSplitter::Feed(std::string_view chunk) {
  const char* const base = chunk.data();
  const long long fed = fed_;
  fed_ += static_cast<long long>(chunk.size());
  const auto at = [&](std::string_view part) { return fed + (part.data() - base); };
  if (skipLf_ && !chunk.empty()) {
    skipLf_ = false;
    if (chunk.front() == '\n') chunk.remove_prefix(1);
  }
  const bool alsoLf = ends_ == Ends::AlsoLf;
  const char* nextCr = nullptr;
  while (!chunk.empty()) {
    const std::size_t end = alsoLf ? FindCrOrLf(chunk, nextCr) : chunk.find('\r');
    if (end == std::string_view::npos) return Take(chunk, at(chunk));
    const bool byLf = chunk[end] == '\n';
    const std::string_view part = chunk.substr(0, end);
    chunk.remove_prefix(end + 1);
    if (kept_.empty() && length_ == 0) {
      // The whole line is in this chunk: hand it over without copying. A
      // line that ends at LF as well has none inside.
      const bool hasLf = !alsoLf && std::memchr(part.data(), '\n', part.size()) != nullptr;
      onLine_({part.substr(0, maxKept_), part.size(), at(part), hasLf, byLf});
    } else {
      Take(part, at(part));
      Emit(byLf);
    }
    if (byLf) continue;
    skipLf_ = chunk.empty();
    if (!chunk.empty() && chunk.front() == '\n') chunk.remove_prefix(1);
  }
}

void LineSplitter::Finish() {
  if (length_ > 0) Emit(false);
}

void LineSplitter::Take(std::string_view part, long long at) {
  if (length_ == 0 && kept_.empty()) start_ = at;
  if (kept_.size() < maxKept_) kept_.append(part.substr(0, maxKept_ - kept_.size()));
  length_ += part.size();
  hasLf_ = hasLf_ || std::memchr(part.data(), '\n', part.size()) != nullptr;
}

void LineSplitter::Emit(bool endedByLf) {
  onLine_({kept_, length_, start_, hasLf_, endedByLf});
  kept_.clear();
  length_ = 0;
  hasLf_ = false;
}
