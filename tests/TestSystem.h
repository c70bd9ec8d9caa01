#pragma once

#include <string>
#include <vector>

// What the tests need of the system that differs between POSIX and Windows.

// Things that are not plain files, put where the program expects one. Where
// the system has no such thing, the test is marked skipped (check
// ::testing::Test::IsSkipped() after planting) and nothing is made.
void PlantFifo(const std::string& name);
void PlantLink(const std::string& target, const std::string& name);
// The system's empty device: /dev/null or NUL.
std::string NullDevice();
// A link to a device, which holds no questions however long it is read.
void PlantDeviceLink(const std::string& name);

// A file size limit, standing in for a disk that fills up in the middle of a
// write: writing past `bytes` fails (with no signal) until it is lifted.
void LimitFileSize(long long bytes);
void LiftFileSizeLimit();

// How many files, folders and other handles the process has open.
int OpenHandles();

// One Windows-1251 byte as UTF-8, decoded by the system's own converter (the
// C library's iconv, or Windows itself): a reference independent of ours.
// "<unassigned>" where the converter has no character for it.
std::string ReferenceDecode1251(char byte);

// The name setlocale takes for a Russian locale, whose decimal separator is
// a comma.
const char* DecimalCommaLocale();

// A helper program built beside the running test program, by its base name
// (without ".exe").
std::string HelperProgram(const std::string& name);

// A program started with its standard output on a pipe the test reads, and
// killed by the test. Killed on destruction if still running.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  bool Started() const { return process_ != -1; }
  // One byte of its output; false once it has ended.
  bool ReadByte();
  // Sends it the kill and returns at once: several can be killed before any
  // has died.
  void Kill();
  // Waits for it to end and returns what it wrote that was not read yet.
  // `killed` is false if it had ended by itself. Both do nothing once it has
  // been reaped, or if it never started.
  std::string Reap(bool& killed);

 private:
  long long process_ = -1;
  long long output_ = -1;
};
