/*
 * Builds a zip of XML parts in one forward pass, never going back to bytes already written. Cells
 * gather in row_, finished rows in rows_, and these spill to a scratch file that EndSheet copies
 * between the sheet's head and tail. Add wraps each part as a zip entry and Emit counts what goes
 * out, so offset_ gives the positions the directory needs. The order of calls is BeginSheet, cells
 * and EndRow for each row, EndSheet, then Finish once, which writes the parts naming the sheets
 * and closes the zip.
 */
#include "XlsxBook.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "Markup.h"
#include "SystemFile.h"

namespace {

// Serves both as the deflater's output buffer and as the amount of rows held before they go to the
// scratch file.
constexpr std::size_t kChunk = 256 * 1024;
// The zip's limits without its 64-bit extension, which a workbook of a
// million tests stays well inside.
constexpr long long kZipLimit = 0xFFFFFFFFLL;

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Low byte first, as zip fields are stored, whatever the machine's own order: 0x0808 gives 08 08
// and 20 gives 14 00. Bits above the sixteenth are dropped.
void Append16(std::string& to, unsigned value) {
  to += static_cast<char>(value & 0xFF);
  to += static_cast<char>((value >> 8) & 0xFF);
}

void Append32(std::string& to, unsigned long value) {
  Append16(to, static_cast<unsigned>(value & 0xFFFF));
  Append16(to, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// "A", "B", … "Z", "AA": a column's name.
std::string ColumnName(std::size_t column) {
  std::string name;
  // There is no zero digit in these names, hence the one taken off before each remainder and
  // division. Column 27 starts as n = 28: 27 % 26 gives "B", then n = 1 gives "A" in front, making
  // "AB".
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

// to_chars writes the shortest text that reads back as the same double, with a point in any
// locale; a decimal comma would break the XML's numbers.
std::string NumberText(double value) {
  std::array<char, 32> text{};
  const std::to_chars_result end = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), end.ptr);
}

}  // namespace

// What the central directory repeats of a part, kept until Finish. `offset` is where the part's
// local header starts, not its data.
struct XlsxBook::Entry {
  std::string name;
  unsigned long crc;
  long long packed;
  long long size;
  long long offset;
};

// Outlives the sheet's own writing: Finish still needs the title, the filter and the last cell for
// the workbook part.
struct XlsxBook::SheetPart {
  std::string title;
  std::string rowsFile;
  std::uint32_t rows = 0;
  std::size_t columns = 0;
  bool filter = false;

  // The column and the row of the sheet's last cell, "P" and "22".
  std::pair<std::string, std::string> LastCell() const {
    // A sheet with no rows still yields A1, since a range must name a real cell.
    return {ColumnName(columns == 0 ? 0 : columns - 1), std::to_string(std::max<std::uint32_t>(rows, 1))};
  }
};

// One zip entry's bytes, deflated as they come and counted.
class XlsxBook::Deflater {
 public:
  explicit Deflater(XlsxBook& book) : book_(book) {
    // Negative window bits ask for raw deflate, without the zlib header and trailer that a zip
    // entry must not have. Level 1 is the fastest.
    if (deflateInit2(&stream_, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) book_.fail_("не хватило памяти");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // The checksum and size are of the bytes before packing, as the zip's fields require; Run counts
  // the packed ones.
  void Take(std::string_view bytes) {
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    size_ += static_cast<long long>(bytes.size());
    Run(bytes, Z_NO_FLUSH);
  }

  // Needed once after the last Take: zlib holds back input until told to finish, so before this
  // the stream is cut short and Packed() is too small.
  void End() { Run({}, Z_FINISH); }
  unsigned long Crc() const { return crc_; }
  long long Size() const { return size_; }
  long long Packed() const { return packed_; }

 private:
  void Run(std::string_view bytes, int flush) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    std::array<char, kChunk> out{};
    int result = Z_OK;
    // A full output buffer may mean more is waiting, so deflate is called again. If nothing was,
    // it returns Z_BUF_ERROR with no bytes made, which is harmless and so not treated as a
    // failure. When finishing, only Z_STREAM_END ends the loop.
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(out.data());
      stream_.avail_out = static_cast<uInt>(out.size());
      result = deflate(&stream_, flush);
      if (result == Z_STREAM_ERROR) book_.fail_("сбой при сжатии таблицы");
      const std::size_t made = out.size() - stream_.avail_out;
      packed_ += static_cast<long long>(made);
      book_.Emit(std::string_view(out.data(), made));
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  }

  XlsxBook& book_;
  z_stream stream_{};
  unsigned long crc_ = crc32_z(0, nullptr, 0);
  long long size_ = 0;
  long long packed_ = 0;
};

XlsxBook::XlsxBook(Write write, Fail fail, std::string scratchFolder)
    : write_(std::move(write)), fail_(std::move(fail)), scratch_(std::move(scratchFolder)) {}

XlsxBook::~XlsxBook() = default;

void XlsxBook::Emit(std::string_view bytes) {
  write_(bytes);
  offset_ += static_cast<long long>(bytes.size());
  // Checked as the bytes go out, so an oversized book stops early, before any 32-bit offset could
  // wrap.
  if (offset_ > kZipLimit) fail_("таблица больше 4 ГБ");
}

// A zip entry: its local header, its deflated bytes, then the sizes and the
// checksum, known only at its end, in the descriptor after it.
void XlsxBook::Add(const std::string& name, const std::function<void(Deflater&)>& content) {
  constexpr unsigned kDescriptorAndUtf8Name = 0x0808;
  // The offset is taken before the header is emitted, so that it points at the header itself.
  Entry entry{name, 0, 0, 0, offset_};
  std::string header = "PK\x03\x04";
  Append16(header, 20);
  Append16(header, kDescriptorAndUtf8Name);
  Append16(header, Z_DEFLATED);
  Append16(header, 0);     // time: midnight
  Append16(header, 0x21);  // date: 1 January 1980
  // Checksum, packed size and full size stay zero here, because they are unknown yet and the
  // output cannot be rewound.
  Append32(header, 0);
  Append32(header, 0);
  Append32(header, 0);
  Append16(header, static_cast<unsigned>(name.size()));
  Append16(header, 0);
  Emit(header + name);
  Deflater deflater(*this);
  content(deflater);
  deflater.End();
  entry.crc = deflater.Crc();
  entry.packed = deflater.Packed();
  entry.size = deflater.Size();
  // XML packs well, so a sheet can pass 4 GB unpacked while offset_ is still far below the limit;
  // Emit's check would not catch that.
  if (entry.size > kZipLimit) fail_("лист таблицы больше 4 ГБ");
  std::string descriptor = "PK\x07\x08";
  Append32(descriptor, entry.crc);
  Append32(descriptor, static_cast<unsigned long>(entry.packed));
  Append32(descriptor, static_cast<unsigned long>(entry.size));
  Emit(descriptor);
  entries_.push_back(std::move(entry));
}

void XlsxBook::BeginSheet(std::string title) {
  SheetPart sheet;
  sheet.title = std::move(title);
  // FlushRows appends to this file, so the folder must not already hold one of that name.
  sheet.rowsFile = scratch_ + "/rows" + std::to_string(sheets_.size() + 1) + ".xml";
  sheets_.push_back(std::move(sheet));
  rowNumber_ = 0;
}

// An empty text is a blank cell, in its style; spaces at a text's ends are kept.
void XlsxBook::Text(std::string_view text, Style style) {
  // rowNumber_ counts finished rows, so the current one is one more: a sheet's first cell is A1.
  // The style's number is its place in the cellXfs list that Finish writes.
  const std::string cell = "<c r=\"" + ColumnName(column_) + std::to_string(rowNumber_ + 1) + "\" s=\"" +
                           std::to_string(static_cast<int>(style)) + "\"";
  ++column_;
  if (text.empty()) {
    row_ += cell + "/>";
    return;
  }
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  // Texts sit inside their cells rather than in a shared table, which would have to be gathered
  // over the whole book. Without xml:space, a reader may drop spaces at the ends.
  row_ += cell + (space(text.front()) || space(text.back()) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                                            : " t=\"inlineStr\"><is><t>");
  for (const char c : text) AppendAsText(row_, c);
  row_ += "</t></is></c>";
}

// Written as a true number, with its look left to the style: 0.85 in Percent shows as 85%.
void XlsxBook::Number(double value, Style style) {
  row_ += "<c r=\"" + ColumnName(column_) + std::to_string(rowNumber_ + 1) + "\" s=\"" +
          std::to_string(static_cast<int>(style)) + "\"><v>" + NumberText(value) + "</v></c>";
  ++column_;
}

// No cell is written, and the next one carries its own reference, so the gap is valid. A skipped
// column still counts towards the sheet's width.
void XlsxBook::Skip() { ++column_; }

void XlsxBook::EndRow(std::size_t lines) {
  constexpr double kLineHeight = 15;
  ++rowNumber_;
  rows_ += "<row r=\"" + std::to_string(rowNumber_) + "\"";
  // Three lines give a height of 45 points; one or none leaves the sheet's default, the same 15
  // that EndSheet declares.
  if (lines > 1) rows_ += " ht=\"" + NumberText(kLineHeight * static_cast<double>(lines)) + "\" customHeight=\"1\"";
  rows_ += ">" + row_ + "</row>";
  row_.clear();
  SheetPart& sheet = sheets_.back();
  sheet.columns = std::max(sheet.columns, column_);
  sheet.rows = rowNumber_;
  column_ = 0;
  // Only whole rows are ever in rows_, so memory stays near one chunk plus a row.
  if (rows_.size() >= kChunk) FlushRows();
}

void XlsxBook::FlushRows() {
  Sys::File file;
  Sys::Status status = Sys::File::OpenForAppending(sheets_.back().rowsFile, file);
  if (status.Ok()) status = file.Write(rows_);
  // Closing is checked too, as a write may be reported as failed only then.
  if (status.Ok()) status = file.Close();
  if (!status.Ok()) fail_("не удалось записать временный файл таблицы");
  rows_.clear();
}

void XlsxBook::EndSheet(const Layout& layout) {
  // The last rows must be in the file before it is read back below.
  FlushRows();
  SheetPart& sheet = sheets_.back();
  sheet.filter = layout.filter;
  const auto [lastColumn, lastRow] = sheet.LastCell();
  const std::string last = lastColumn + lastRow;
  // Only the first sheet is marked selected; with several marked, a spreadsheet opens them as a
  // group and an edit goes to all.
  std::string head = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"") +
                     kMain + "\" xmlns:r=\"" + kRelations + "\"><sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>" +
                     "<dimension ref=\"A1:" + last + "\"/><sheetViews><sheetView workbookViewId=\"0\"" +
                     (sheets_.size() == 1 ? " tabSelected=\"1\"" : "") + ">";
  // The first cell that scrolls: two frozen columns give "C2".
  const std::string corner = ColumnName(static_cast<std::size_t>(layout.frozenColumns)) + "2";
  head += layout.frozenColumns > 0
              ? "<pane xSplit=\"" + std::to_string(layout.frozenColumns) + "\" ySplit=\"1\" topLeftCell=\"" + corner +
                    "\" activePane=\"bottomRight\" state=\"frozen\"/><selection pane=\"bottomRight\"/>"
              : "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/>";
  head += "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  // An empty cols element is not allowed, so without widths it is left out.
  if (!layout.widths.empty()) {
    head += "<cols>";
    for (std::size_t c = 0; c < layout.widths.size(); ++c) {
      head += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + "\" width=\"" +
              NumberText(layout.widths[c]) + "\" customWidth=\"1\"/>";
    }
    head += "</cols>";
  }
  head += "<sheetData>";
  std::string tail = "</sheetData>";
  if (layout.filter) tail += "<autoFilter ref=\"A1:" + last + "\"/>";
  // The format fixes the order of these elements, the filter included. A fitToHeight of 0 lets the
  // print run to as many pages as it needs while fitting one page's width; it works only with
  // fitToPage set in the head.
  tail += "<printOptions gridLines=\"1\"/><pageMargins left=\"0.4\" right=\"0.4\" top=\"0.7\" bottom=\"0.6\" "
          "header=\"0.3\" footer=\"0.3\"/><pageSetup paperSize=\"9\" orientation=\"landscape\" fitToWidth=\"1\" "
          "fitToHeight=\"0\"/><headerFooter><oddHeader>" +
          MarkupText(layout.header) + "</oddHeader><oddFooter>" + MarkupText(layout.footer) +
          "</oddFooter></headerFooter></worksheet>";
  const std::string rowsFile = sheet.rowsFile;
  Add("xl/worksheets/sheet" + std::to_string(sheets_.size()) + ".xml", [&](Deflater& deflater) {
    deflater.Take(head);
    Sys::File file;
    long long total = 0;
    Sys::Status status = Sys::File::OpenForReading(rowsFile, file);
    if (status.Ok()) {
      status = Sys::ReadChunks(
          file,
          [&deflater](std::string_view chunk) {
            deflater.Take(chunk);
            return true;
          },
          total);
    }
    // A scratch file that is not there counts as a sheet without rows; the head and tail still
    // make a valid part.
    if (!status.Ok() && status.reason != Sys::Reason::NotFound) fail_("не удалось прочесть временный файл таблицы");
    deflater.Take(tail);
  });
}

void XlsxBook::Finish(std::string_view comment) {
  const auto part = [this](const std::string& name, const std::string& text) {
    Add(name, [&text](Deflater& deflater) { deflater.Take(text); });
  };
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  std::string types = xml + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                            "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  std::string sheets;
  std::string names;
  std::string relations = xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    // One number ties a sheet together: the second is sheet2.xml, sheetId 2 and rId2. localSheetId
    // alone counts from zero.
    const std::string n = std::to_string(i + 1);
    const SheetPart& sheet = sheets_[i];
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    sheets += "<sheet name=\"" + MarkupText(sheet.title) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    relations += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelations + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    const std::string quoted = "'" + MarkupText(sheet.title) + "'!";
    const std::string local = std::to_string(i);
    if (sheet.filter) {
      const auto [lastColumn, lastRow] = sheet.LastCell();
      // Spreadsheets keep a filter's range under this hidden name as well, so it must match the
      // autoFilter written by EndSheet: for a last cell P22, $A$1:$P$22.
      names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + local + "\" hidden=\"1\">" + quoted + "$A$1:$" +
               lastColumn + "$" + lastRow + "</definedName>";
    }
    // Repeats the header row on every printed page.
    names += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + local + "\">" + quoted + "$1:$1</definedName>";
  }
  // The styles take the first id after the sheets': rId4 in a book of three.
  relations += "<Relationship Id=\"rId" + std::to_string(sheets_.size() + 1) + "\" Type=\"" + kRelations +
               "/styles\" Target=\"styles.xml\"/></Relationships>";
  part("[Content_Types].xml", types + "</Types>");
  part("_rels/.rels", xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"" + kRelations + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                            "</Relationships>");
  part("xl/workbook.xml", xml + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelations +
                              "\"><bookViews><workbookView/></bookViews><sheets>" + sheets + "</sheets><definedNames>" + names +
                              "</definedNames></workbook>");
  part("xl/_rels/workbook.xml.rels", relations);
  // The styles in the order of Style: plain, header, text, whole, percent, fraction.
  const std::string top = "<alignment vertical=\"top\"";
  // This one closes its xf, while `top` is left open for the wrapText added after it.
  const std::string centred = "<alignment horizontal=\"center\" vertical=\"top\"/></xf>";
  // Cells refer to the cellXfs by position, so a new Style needs its xf at the same place and the
  // count raised.
  part("xl/styles.xml",
       xml + "<styleSheet xmlns=\"" + kMain + "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/>"
             "<family val=\"2\"/></font><font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/>"
             "</fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
             "<cellXfs count=\"6\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
             "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
             "<alignment horizontal=\"center\" vertical=\"top\" wrapText=\"1\"/></xf>"
             "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">" +
             top + " wrapText=\"1\"/></xf><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">" +
             centred + "<xf numFmtId=\"9\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyAlignment=\"1\">" +
             centred + "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyAlignment=\"1\">" +
             centred + "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>");
  // The central directory, then its end with the comment.
  const long long directoryStart = offset_;
  for (const Entry& entry : entries_) {
    std::string record = "PK\x01\x02";
    Append16(record, 20);
    Append16(record, 20);
    // The same flags, method and date as in the local header, with which readers expect the
    // directory to agree.
    Append16(record, 0x0808);
    Append16(record, Z_DEFLATED);
    Append16(record, 0);
    Append16(record, 0x21);
    Append32(record, entry.crc);
    Append32(record, static_cast<unsigned long>(entry.packed));
    Append32(record, static_cast<unsigned long>(entry.size));
    Append16(record, static_cast<unsigned>(entry.name.size()));
    // No extra field, entry comment, disk number or file attributes.
    Append16(record, 0);
    Append16(record, 0);
    Append16(record, 0);
    Append16(record, 0);
    Append32(record, 0);
    Append32(record, static_cast<unsigned long>(entry.offset));
    Emit(record + entry.name);
  }
  std::string end = "PK\x05\x06";
  Append16(end, 0);
  Append16(end, 0);
  // The number of entries appears twice: on this disk, and in all.
  Append16(end, static_cast<unsigned>(entries_.size()));
  Append16(end, static_cast<unsigned>(entries_.size()));
  // offset_ has not moved since the last record, so the difference is the directory's size: from
  // 5000 to 5300 it is 300.
  Append32(end, static_cast<unsigned long>(offset_ - directoryStart));
  Append32(end, static_cast<unsigned long>(directoryStart));
  // The length has 16 bits, so the comment may be at most 65535 bytes. It must be the file's last
  // bytes, as readers look for this record from the end.
  Append16(end, static_cast<unsigned>(comment.size()));
  Emit(end + std::string(comment));
}
