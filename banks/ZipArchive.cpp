/*
 * Serves named parts of a zip archive that stays in the caller's memory. The constructor searches
 * backwards for the end record, follows it to the central directory and turns its records into
 * entries whose names are views into those bytes. Read finds an entry by name, has DataOf step
 * over its local header to the packed bytes, then copies or inflates them and compares the CRC.
 * Positions are checked before Little reads there, since Little checks nothing itself.
 */
#include "ZipArchive.h"

#include <zlib.h>

#include <algorithm>

#include "FileError.h"

namespace {

constexpr std::string_view kEndSignature("PK\x05\x06", 4);
constexpr std::string_view kCentralSignature("PK\x01\x02", 4);
constexpr std::string_view kLocalSignature("PK\x03\x04", 4);
// These are the fixed parts; names, extra fields and comments follow them and are added
// separately.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr unsigned kStored = 0;
constexpr unsigned kDeflated = 8;

// Builds a little-endian number from its highest byte down: bytes 34 12 give 0x12, then 0x1234.
// The unsigned cast stops bytes from 0x80 up being sign-extended over the rest.
std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Rounds up: 1048577 bytes give 2.
std::string Megabytes(std::size_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

}  // namespace

// An archive without entries has no local header and begins with its end record.
bool ZipArchive::Starts(std::string_view bytes) { return bytes.starts_with(kLocalSignature) || bytes.starts_with(kEndSignature); }

// Always throws, so the code after a failed check may rely on that check.
void ZipArchive::Broken(const std::string& why) const {
  throw FileError("«" + name_ + "» — архив ZIP (так сохраняют Word, LibreOffice и таблицы), но прочитать его нельзя: " +
                  why + ". Откройте файл в той программе, где его создали, и сохраните заново.");
}

ZipArchive::ZipArchive(std::string_view bytes, std::string name) : bytes_(bytes), name_(std::move(name)) {
  // The end record is the last 22 bytes but for a comment of up to 64 KiB.
  const std::size_t from = bytes.size() > kEndSize + 0xFFFF ? bytes.size() - kEndSize - 0xFFFF : 0;
  std::size_t end = std::string_view::npos;
  // Starts one past the last place a record fits, because the test decrements before the body: 22
  // bytes try offset 0, fewer try nothing.
  for (std::size_t at = bytes.size() >= kEndSize ? bytes.size() - kEndSize + 1 : 0; at-- > from;) {
    // The signature can also occur inside the comment, so the comment length read from offset 20
    // must fit too.
    if (bytes.compare(at, 4, kEndSignature) == 0 && at + kEndSize + Little(bytes, at + 20, 2) <= bytes.size()) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) Broken("нет его оглавления в конце: файл обрезан или это не ZIP");
  const std::uint32_t count = Little(bytes, end + 10, 2);
  const std::uint32_t directorySize = Little(bytes, end + 12, 4);
  const std::uint32_t directory = Little(bytes, end + 16, 4);
  if (count == 0xFFFF || directory == 0xFFFFFFFF) Broken("это ZIP64, а офисные программы так не сохраняют");
  if (Little(bytes, end + 4, 2) != 0 || Little(bytes, end + 6, 2) != 0 || Little(bytes, end + 8, 2) != count) {
    Broken("это часть многотомного архива");
  }
  // The first test keeps the subtraction in the second from wrapping.
  if (directory > end || directorySize > end - directory) Broken("оглавление указывает за пределы файла");
  std::size_t at = directory;
  entries_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at + kCentralSize > end || bytes.compare(at, 4, kCentralSignature) != 0) Broken("оглавление повреждено");
    Entry entry;
    entry.flags = Little(bytes, at + 8, 2);
    entry.method = Little(bytes, at + 10, 2);
    entry.crc = Little(bytes, at + 16, 4);
    entry.packed = Little(bytes, at + 20, 4);
    entry.size = Little(bytes, at + 24, 4);
    entry.header = Little(bytes, at + 42, 4);
    const std::size_t nameLength = Little(bytes, at + 28, 2);
    // A 17-byte name without extra field or comment puts the next record at + 63.
    const std::size_t next = at + kCentralSize + nameLength + Little(bytes, at + 30, 2) + Little(bytes, at + 32, 2);
    if (next > end) Broken("оглавление повреждено");
    entry.name = bytes.substr(at + kCentralSize, nameLength);
    entries_.push_back(entry);
    at = next;
  }
}

bool ZipArchive::Has(std::string_view entry) const {
  return std::any_of(entries_.begin(), entries_.end(), [entry](const Entry& e) { return e.name == entry; });
}

// The entry's packed bytes, after its local header, which must agree with
// the directory on where they are.
std::string_view ZipArchive::DataOf(const Entry& entry) const {
  const std::size_t at = entry.header;
  if (at > bytes_.size() || bytes_.size() - at < kLocalSize || bytes_.compare(at, 4, kLocalSignature) != 0) {
    Broken("часть «" + std::string(entry.name) + "» не там, где говорит оглавление");
  }
  // The local header's own lengths count here, as its extra field may differ from the directory's.
  const std::size_t data = at + kLocalSize + Little(bytes_, at + 26, 2) + Little(bytes_, at + 28, 2);
  if (data > bytes_.size() || bytes_.size() - data < entry.packed) Broken("часть «" + std::string(entry.name) + "» обрезана");
  return bytes_.substr(data, entry.packed);
}

std::string ZipArchive::Read(std::string_view name, std::size_t limit) const {
  // Of entries with the same name, the first in the directory is read.
  const auto found = std::find_if(entries_.begin(), entries_.end(), [name](const Entry& e) { return e.name == name; });
  if (found == entries_.end()) Broken("в нём нет части «" + std::string(name) + "»");
  const Entry& entry = *found;
  const std::string what = "часть «" + std::string(name) + "»";
  if (entry.flags & 1) Broken(what + " защищена паролем");
  if (entry.method != kStored && entry.method != kDeflated) Broken(what + " сжата способом, которого офисные программы не пишут");
  // Checked before the buffer is allocated, so a declared size cannot claim more memory than the
  // limit.
  if (entry.size > limit) {
    throw FileError("«" + name_ + "»: " + what + " больше " + Megabytes(limit) + " МБ, такой документ не читается. "
                    "Разделите его на несколько файлов.");
  }
  const std::string_view data = DataOf(entry);
  std::string out(entry.size, '\0');
  if (entry.method == kStored) {
    if (entry.packed != entry.size) Broken(what + " повреждена");
    out.assign(data);
  } else {
    // Raw deflate, inflated into exactly the size declared: more is damage.
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Negative window bits mean no zlib header or checksum around the data.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw FileError("Не хватает памяти, чтобы распаковать «" + name_ + "».");
    const int result = inflate(&stream, Z_FINISH);
    // Data longer than declared misses the stream's end; shorter data leaves room in the output.
    const bool whole = result == Z_STREAM_END && stream.avail_out == 0;
    // Released before Broken can throw, or zlib's state would leak.
    inflateEnd(&stream);
    if (!whole) Broken(what + " повреждена");
  }
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()));
  if (crc != entry.crc) Broken(what + " повреждена: не сходится её контрольная сумма");
  return out;
}
