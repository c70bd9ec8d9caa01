#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A workbook in the spreadsheets' own format, written as it goes: a sheet's
// rows go to a scratch file until the sheet ends and its column widths are
// known, then into the zip, deflated fast; no sheet is ever held whole in
// memory. The zip's comment is given at the end, so that a reader can know
// the book by it. Every byte goes to `write`; a failure there, or of the
// scratch file, is thrown by `fail` with what went wrong.
class XlsxBook {
 public:
  // How a cell looks, from the few the report's sheets use.
  enum class Style { Plain, Header, Text, Whole, Percent, Fraction };

  // How a sheet shows and prints, known once its rows are written.
  struct Layout {
    std::vector<double> widths;  // each column's, in characters
    int frozenColumns = 0;       // beside the header row, which is always frozen
    bool filter = false;
    std::string header;  // the printed page's header and footer, in the spreadsheets' codes
    std::string footer;
  };

  using Write = std::function<void(std::string_view)>;
  using Fail = std::function<void(const std::string&)>;

  XlsxBook(Write write, Fail fail, std::string scratchFolder);
  ~XlsxBook();
  XlsxBook(const XlsxBook&) = delete;
  XlsxBook& operator=(const XlsxBook&) = delete;

  void BeginSheet(std::string title);
  // The row's next cell; `Skip` leaves it empty.
  void Text(std::string_view text, Style style);
  void Number(double value, Style style);
  void Skip();
  // `lines`: how many lines of text the row's tallest cell holds.
  void EndRow(std::size_t lines);
  void EndSheet(const Layout& layout);
  void Finish(std::string_view comment);

 private:
  struct Entry;
  struct SheetPart;
  class Deflater;

  void Add(const std::string& name, const std::function<void(Deflater&)>& content);
  void Emit(std::string_view bytes);
  void FlushRows();

  Write write_;
  Fail fail_;
  std::string scratch_;
  long long offset_ = 0;
  std::vector<Entry> entries_;
  std::vector<SheetPart> sheets_;
  std::string rows_;     // rows not yet in the scratch file
  std::string row_;      // the row being written
  std::size_t column_ = 0;
  std::uint32_t rowNumber_ = 0;
};
