#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "RunIndex.h"

// A class folder's journal and run index written as the program appends
// them, straight to the two files, for benchmarks whose folders are too
// large to hold in memory.
class ClassFolderStream {
 public:
  ClassFolderStream(const std::string& journal, const std::string& index)
      : journal_(journal, std::ios::binary | std::ios::trunc), index_(index, std::ios::binary | std::ios::trunc) {
    index_ << RunIndex::VersionLine(0);
  }

  // One operation of the run `run`.
  void Write(std::uint64_t run, RunIndex::Operation operation, const std::string& bytes, const std::string& name = {}) {
    index_ << RunIndex::Line({operation, run, size_, static_cast<long long>(bytes.size()), RunIndex::Hash(run, bytes), name});
    journal_ << bytes;
    size_ += static_cast<long long>(bytes.size());
  }

  void Flush() {
    journal_.flush();
    index_.flush();
  }

  long long Size() const { return size_; }
  bool Good() const { return journal_.good() && index_.good(); }

 private:
  std::ofstream journal_;
  std::ofstream index_;
  long long size_ = 0;
};
