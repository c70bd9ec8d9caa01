/*
 * Takes one entry out of a zip held in memory. The end record, found from the back, leads to the
 * central directory, which is walked until the name matches; the entry's local header then places
 * its data, copied as it is for method 0 and inflated otherwise.
 */
#include "ZipEntry.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Built from the highest byte down: 34 12 gives 0x12, then 0x1234. Reading past the end throws,
// through at().
unsigned Little(const std::string& bytes, std::size_t at, int size) {
  unsigned value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return value;
}

std::string Inflated(const std::string& data, std::size_t size) {
  std::string out(size, '\0');
  z_stream stream{};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // Raw deflate: a zip entry has no zlib header.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return {};
  // The output buffer has the size the directory gives, so one call must reach the end of the
  // stream.
  const int result = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  EXPECT_EQ(result, Z_STREAM_END);
  return out;
}

}  // namespace

// Read through the central directory, which has every entry's sizes.
std::string ZipEntry(const std::string& zip, const std::string& name) {
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) {
    ADD_FAILURE() << "not a zip";
    return {};
  }
  std::size_t at = Little(zip, end + 16, 4);
  for (unsigned entry = 0, entries = Little(zip, end + 10, 2); entry < entries; ++entry) {
    const unsigned method = Little(zip, at + 10, 2);
    const unsigned packed = Little(zip, at + 20, 4);
    const unsigned size = Little(zip, at + 24, 4);
    const unsigned nameLength = Little(zip, at + 28, 2);
    const std::size_t header = Little(zip, at + 42, 4);
    if (zip.compare(at + 46, nameLength, name) == 0) {
      // The local extra field may differ in length from the central one, so the local lengths
      // count: a 5-byte name and no extra put the data at header + 35.
      const std::size_t data = header + 30 + Little(zip, header + 26, 2) + Little(zip, header + 28, 2);
      const std::string bytes = zip.substr(data, packed);
      return method == 0 ? bytes : Inflated(bytes, size);
    }
    at += 46 + nameLength + Little(zip, at + 30, 2) + Little(zip, at + 32, 2);
  }
  ADD_FAILURE() << "no " << name << " in the zip";
  return {};
}
