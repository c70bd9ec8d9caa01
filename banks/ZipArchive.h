#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A zip archive held whole in memory, as Word, LibreOffice and spreadsheets
// save their files: its entries stored or deflated, found through the
// central directory. The file is outside input: every offset and size is
// checked against the bytes there are, an entry is inflated to no more than
// the size it declares and the limit the caller sets, and its CRC must
// match. What office programs never write (ZIP64, encryption, other
// methods) is refused with a sentence saying so. Failures are FileErrors.
class ZipArchive {
 public:
  // `bytes` must outlive the archive; `name` is the file's, for messages.
  ZipArchive(std::string_view bytes, std::string name);

  bool Has(std::string_view entry) const;
  const std::string& Name() const { return name_; }

  // The entry's bytes, whole and checked; a FileError when there is no such
  // entry or it is past `limit` bytes.
  std::string Read(std::string_view entry, std::size_t limit) const;

  // Whether `bytes` start as a zip does.
  static bool Starts(std::string_view bytes);

 private:
  struct Entry {
    std::string_view name;
    unsigned method = 0;
    unsigned flags = 0;
    std::uint32_t crc = 0;
    std::uint32_t packed = 0;
    std::uint32_t size = 0;
    std::uint32_t header = 0;  // where its local header is
  };

  [[noreturn]] void Broken(const std::string& why) const;
  std::string_view DataOf(const Entry& entry) const;

  std::string_view bytes_;
  std::string name_;
  std::vector<Entry> entries_;
};
