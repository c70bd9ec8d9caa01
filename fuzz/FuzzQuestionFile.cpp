// Feeds arbitrary bytes to the question file reader and the code page
// conversion, and checks the reader against a plain in-memory model of the
// format: split the bytes at CR or CR LF; the load succeeds exactly when the
// line count is a multiple of sixty, and then the table is the last block.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Cp1251.h"
#include "FileError.h"
#include "QuestionFile.h"

namespace {

// The model's own cutting into lines, written apart from the reader's on purpose.
std::vector<std::string_view> ModelLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t cr = bytes.find('\r', start);
    if (cr == std::string_view::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, cr - start));
    start = cr + 1;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Every byte decodes to one character and encodes back to itself.
  Check(Cp1251::Encode(Cp1251::Decode(bytes)) == bytes);
  // Anything taken as UTF-8 encodes to at most one byte a byte.
  Check(Cp1251::Encode(bytes).size() <= bytes.size());

  // The model below has no block limit; inputs are far smaller anyway.
  if (size > QuestionReader::kMaxBlockBytes) return 0;
  const std::vector<std::string_view> lines = ModelLines(bytes);
  const bool wellFormed = lines.size() % 60 == 0;
  // Fed in two chunks cut anywhere, the reader judges the bytes as it does whole.
  QuestionReader halves;
  halves.Feed(bytes.substr(0, size / 3));
  halves.Feed(bytes.substr(size / 3));
  Check(halves.Loads() == wellFormed);
  try {
    const QuestionTable table = LoadQuestionBytes(bytes, "vopros.txt");
    Check(wellFormed);
    const std::size_t last = lines.empty() ? 0 : lines.size() - 60;
    for (int i = 0; i < 60; ++i) {
      const std::string expected = lines.empty() ? std::string() : Cp1251::Decode(lines[last + i]);
      Check(table.Field(i / 6 + 1, i % 6 + 1) == expected);
      Check(halves.Table().Field(i / 6 + 1, i % 6 + 1) == expected);
    }
  } catch (const FileError&) {
    Check(!wellFormed);
  }
  return 0;
}
