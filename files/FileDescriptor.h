#pragma once

// Owns a POSIX file descriptor and closes it on every path out of a scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }

  // Closes now and returns 0, or the errno of a failed close. A descriptor is
  // released even when close fails, so it is never closed twice.
  int Close();

 private:
  int fd_;
};
