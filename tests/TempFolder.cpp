/*
 * Gives a test its own scratch directory by changing the process's current directory, which all
 * threads share, so TempFolder objects must nest rather than overlap. Paths are kept as UTF-8
 * strings and converted for each filesystem call. The file helpers resolve relative names against
 * whatever folder is current at the time.
 */
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

// Names are UTF-8 in the program's messages on every system; on Windows a
// path's plain string() would be in the legacy code page instead.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::filesystem::path RootFor(TempFolder::Where where) {
  std::error_code ec;
  if (where == TempFolder::Where::Memory && std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

TempFolder::TempFolder(Where where) : previous_(Utf8(std::filesystem::current_path())) {
  static std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path root = RootFor(where);
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a scratch folder");
    const auto candidate = root / ("proverka-" + std::to_string(random()));
    // False means the folder already exists, so path_ stays empty and another number is drawn;
    // other failures throw.
    if (std::filesystem::create_directory(candidate)) path_ = Utf8(candidate);
  }
  std::filesystem::current_path(PathOf(path_));
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Moves out first, since Windows will not delete a process's current directory; ec keeps
  // failures from throwing out of the destructor.
  std::filesystem::current_path(PathOf(previous_), ec);
  std::filesystem::remove_all(PathOf(path_), ec);
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing here exposes buffered write errors that the stream's destructor would swallow.
  if (!out.flush()) throw std::runtime_error("cannot write " + name);
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

void EnterNewFolder(const std::string& name) {
  std::filesystem::create_directory(PathOf(name));
  std::filesystem::current_path(PathOf(name));
}
