/*
 * Packs named byte strings into a zip held in memory, and reads one entry back out of a zip. ZipOf
 * grows two strings in one pass, the entries' headers with their data and the directory that
 * points back at them, then joins them and adds the closing record.
 */
#include "ZipFiles.h"

#include <zlib.h>

#include "ZipArchive.h"

namespace {

// Appends the low `size` bytes of `value`, lowest first, as zip stores its numbers: 20 in 2 bytes
// is 14 00 in hex.
void Little(std::string& out, unsigned value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string Deflated(const std::string& data) {
  z_stream stream{};
  // Negative window bits give a bare deflate stream; a zip entry must not have the zlib header and
  // checksum around it.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case, so the single deflate call below can finish; the string is then cut
  // to what was written.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

std::string ZipEntry(const std::string& zip, const std::string& name) { return ZipArchive(zip, "книга").Read(name, 64 << 20); }

std::string ZipOf(const ZipEntries& entries, bool deflated) {
  std::string zip;
  std::string directory;
  for (const auto& [name, data] : entries) {
    const std::string packed = deflated ? Deflated(data) : data;
    // Taken over the unpacked bytes, whether or not the entry is deflated.
    const auto crc = static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // What the local header and the directory's entry share, from the version needed on.
    std::string common;
    Little(common, 20, 2);
    Little(common, 0, 2);
    Little(common, deflated ? 8 : 0, 2);
    Little(common, 0, 4);  // time and date
    Little(common, crc, 4);
    Little(common, static_cast<unsigned>(packed.size()), 4);
    Little(common, static_cast<unsigned>(data.size()), 4);
    Little(common, static_cast<unsigned>(name.size()), 2);
    Little(common, 0, 2);
    // Read before the local header goes in, since the directory must point at that header. After a
    // first stored entry "a" holding 3 bytes, the second starts at 30 + 1 + 3 = 34.
    const auto offset = static_cast<unsigned>(zip.size());
    zip.append("PK\x03\x04", 4).append(common).append(name).append(packed);
    directory.append("PK\x01\x02", 4);
    Little(directory, 20, 2);
    directory.append(common);
    Little(directory, 0, 2);   // comment
    Little(directory, 0, 2);   // disk
    Little(directory, 0, 2);   // internal attributes
    Little(directory, 0, 4);   // external
    Little(directory, offset, 4);
    directory.append(name);
  }
  // The directory starts where the last entry ends, so this too is read before appending. With no
  // entries the result is just the 22-byte closing record.
  const auto at = static_cast<unsigned>(zip.size());
  zip.append(directory).append("PK\x05\x06", 4);
  Little(zip, 0, 4);
  Little(zip, static_cast<unsigned>(entries.size()), 2);
  Little(zip, static_cast<unsigned>(entries.size()), 2);
  Little(zip, static_cast<unsigned>(directory.size()), 4);
  Little(zip, at, 4);
  Little(zip, 0, 2);
  return zip;
}
