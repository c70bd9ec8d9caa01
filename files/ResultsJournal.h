#pragma once

#include <cstdint>
#include <string>

// The journal, "test_rez.txt" in the current folder: Windows-1251 text
// with CR LF line ends, only ever appended to, and only as a regular file never
// reached through a symbolic link. Each operation takes the lock that every
// writer of the journal uses, ends a line left torn by a killed writer, appends
// its lines with one write, flushes them to disk, records them in the run
// index beside it (RunIndex.h) and closes both before it returns; any failed
// step throws FileError.
namespace ResultsJournal {

inline constexpr const char* kFileName = "test_rez.txt";

// The two header lines, once per program start, which starts a run: the
// index records `name`, the student's, with them and ties to it every line
// this run writes until the next header.
void WriteHeader(const std::string& name);

// One answer line: question `n` and the option chosen, "1" to "4".
void WriteAnswer(std::int16_t n, const std::string& option);

// "Окончательный результат", then the student's name and the grade.
void WriteFinal(const std::string& name, int grade);

// The student closed the window before the test's end: a record in the
// index alone, so that a teacher following the lesson sees it. The journal
// gets nothing, as a closed window has always left it.
void WriteClosed();

}  // namespace ResultsJournal
