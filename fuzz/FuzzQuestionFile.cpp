// Feeds arbitrary bytes to the question file reader and the code page
// conversion, and checks the reader against a plain in-memory model of the
// format: split the bytes at CR or CR LF; the load succeeds exactly when the
// line count is a multiple of sixty, and then the table is the last block.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Cp1251.h"
#include "FileError.h"
#include "QuestionFile.h"

namespace {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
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

const std::string& ScratchFile() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/proverka-fuzz-" + std::to_string(::getpid()) + ".txt";
  }();
  return path;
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

  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::vector<std::string_view> lines = SplitLines(bytes);
  const bool wellFormed = lines.size() % 60 == 0;
  try {
    const QuestionTable table = LoadQuestions(ScratchFile());
    Check(wellFormed);
    const std::size_t last = lines.empty() ? 0 : lines.size() - 60;
    for (int i = 0; i < 60; ++i) {
      const std::string expected = lines.empty() ? std::string() : Cp1251::Decode(lines[last + i]);
      Check(table.Field(i / 6 + 1, i % 6 + 1) == expected);
    }
  } catch (const FileError&) {
    Check(!wellFormed);
  }
  return 0;
}
