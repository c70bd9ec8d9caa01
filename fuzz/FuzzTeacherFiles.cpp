// Feeds arbitrary bytes to the teacher's tools: the journal report must place
// or report every line without failing, and the converter must either stop
// at a character it cannot write or give a file that converts to itself and
// holds nothing but whole CR LF lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Convert.h"
#include "JournalReport.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool OnlyWholeCrLfLines(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool cr = bytes[i] == '\r';
    const bool lf = bytes[i] == '\n';
    if (cr && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) return false;
    if (lf && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  return bytes.empty() || bytes.substr(bytes.size() - 2) == "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const JournalReading reading = ReadJournal(bytes);
  for (const JournalTest& test : reading.tests) Check(test.answers.size() <= 10);
  ToCsv(reading.tests);

  try {
    const std::string converted = ToQuestionFileBytes(bytes);
    Check(OnlyWholeCrLfLines(converted));
    Check(ToQuestionFileBytes(converted) == converted);
  } catch (const Unencodable& e) {
    Check(e.line >= 1 && e.column >= 1);
  }
  return 0;
}
