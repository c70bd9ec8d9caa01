// A writer for the journal's crash tests: appends to the journal in the
// current folder until it is killed, and writes one byte to standard output
// after each operation that returned.
//   journal_writer answer OPTION      answers 1 to 10, over and over
//   journal_writer final NAME GRADE   final lines, over and over
//   journal_writer student NAME SEED  says it is ready, and once a file "go"
//                                     is in the folder writes one whole test
//                                     as the program does, pausing at random
//                                     between answers, with StudentOption's
//                                     answers
// A fresh program rather than a fork of the test, so that starting one costs
// the same however much memory the test process has come to hold.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "JournalWriter.h"
#include "ResultsJournal.h"

namespace {

bool Said() { return std::fputc('+', stdout) != EOF && std::fflush(stdout) == 0; }

int OneTest(const std::string& name, unsigned seed) {
  // Started one by one, the class begins together, as at a lesson.
  if (!Said()) return 3;
  while (!std::filesystem::exists("go")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::mt19937 random(seed);
  ResultsJournal::WriteHeader(name);
  if (!Said()) return 3;
  for (std::int16_t q = 1; q <= 10; ++q) {
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    ResultsJournal::WriteAnswer(q, std::string(1, StudentOption(name, q)));
    if (!Said()) return 3;
  }
  ResultsJournal::WriteFinal(name, 3);
  return Said() ? 0 : 3;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (!(kind == "answer" && argc == 3) && !((kind == "final" || kind == "student") && argc == 4)) return 2;
  try {
    if (kind == "student") return OneTest(argv[2], static_cast<unsigned>(std::stoul(argv[3])));
    for (std::int16_t n = 1;; n = static_cast<std::int16_t>(n % 10 + 1)) {
      if (kind == "answer") {
        ResultsJournal::WriteAnswer(n, argv[2]);
      } else {
        ResultsJournal::WriteFinal(argv[2], std::stoi(argv[3]));
      }
      if (std::fputc('+', stdout) == EOF || std::fflush(stdout) != 0) return 3;
    }
  } catch (const std::exception& e) {
    // The test says the writer stopped by itself; this says why.
    std::fprintf(stderr, "journal_writer: %s\n", e.what());
    return 1;
  }
}
