#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RunIndex.h"

// A class folder's journal and run index as the program leaves them, the
// runs (program starts) taking turns as a test says.
class ClassFolderFiles {
 public:
  explicit ClassFolderFiles(std::uint64_t firstRun = 0x5eed000000000000ULL) : nextRun_(firstRun) {}

  // A program start by the student `name`; returns the run, for the calls below.
  int Start(const std::string& name);
  void Answer(int run, int question, char option);
  void Final(int run, const std::string& name, int grade);
  // The student closed the window mid-test: a record, and no line.
  void Closed(int run);

  std::string journal;
  std::string index = RunIndex::VersionLine(0);

 private:
  void Write(int run, char operation, const std::string& bytes, const std::string& name = {});

  std::vector<std::uint64_t> runs_;
  std::uint64_t nextRun_;
};

// One answer line, as the journal holds it.
std::string AnswerLine(int question, char option);
