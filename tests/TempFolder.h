#pragma once

#include <string>

// A fresh empty folder made current for the life of the object, since the
// program works with fixed relative file names. The old folder is restored and
// the new one removed afterwards.
class TempFolder {
 public:
  // Where the folder is made: on the disk, as a classroom's files are, or in
  // memory (/dev/shm, where there is one) for tests that kill writers, whose
  // death otherwise waits out each flush to a disk other work keeps busy.
  enum class Where { Disk, Memory };

  explicit TempFolder(Where where = Where::Disk);
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& Path() const { return path_; }

 private:
  std::string previous_;
  std::string path_;
};

// Names are UTF-8, as the program's own are.
void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);

// Makes a folder in the current one and moves into it (the TempFolder still
// removes everything).
void EnterNewFolder(const std::string& name);
