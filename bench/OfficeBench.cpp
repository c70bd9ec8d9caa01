// A Word document and a workbook of 4 MB each, all questions, read as banks
// against the floor of inflating their XML alone: how much the reading of
// lists, runs and cells adds to what zlib must do anyway. Their words are
// drawn from a few hundred syllables, so that they pack as a real text does
// (about four to one), not as one sentence repeated.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "QuestionBank.h"
#include "ZipArchive.h"
#include "ZipFiles.h"

namespace {

constexpr std::size_t kFileBytes = 4u << 20;

class Words {
 public:
  std::string Sentence(int words) {
    static const char* const kSyllables[] = {"ка", "ро", "ви", "ме", "ту", "ла", "ны", "пе", "со", "да", "ри", "го", "жи", "бу",
                                             "ха", "це", "мо", "лю", "за", "ки", "ст", "пр", "ов", "ен", "ая", "ий", "ни", "те"};
    std::string out;
    for (int w = 0; w < words; ++w) {
      if (w > 0) out += ' ';
      for (int s = 0, n = 1 + static_cast<int>(random_() % 4); s < n; ++s) out += kSyllables[random_() % std::size(kSyllables)];
    }
    return out;
  }

 private:
  std::mt19937 random_{20270102};
};

// Parts of `count` questions as Word writes them: a numbered list, the
// options a level below it, the right one bold.
ZipEntries WordParts(int count) {
  Words words;
  std::string body;
  const auto paragraph = [&](int level, const std::string& text, bool bold) {
    body += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/><w:numPr><w:ilvl w:val=\"" + std::to_string(level) +
            "\"/><w:numId w:val=\"1\"/></w:numPr><w:rPr></w:rPr></w:pPr><w:r><w:rPr>" + (bold ? "<w:b/>" : "") +
            "<w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
  };
  for (int q = 0; q < count; ++q) {
    paragraph(0, words.Sentence(12) + "?", false);
    for (int o = 0; o < 4; ++o) paragraph(1, words.Sentence(3), o == q % 4);
  }
  return {{"word/document.xml", "<w:document><w:body>" + body + "</w:body></w:document>"},
          {"word/numbering.xml", "<w:numbering><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
                                 "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"russianLower\"/>"
                                 "<w:lvlText w:val=\"%2)\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
                                 "w:val=\"0\"/></w:num></w:numbering>"}};
}

// Parts of `count` questions as Excel writes them: a row each, its texts
// shared.
ZipEntries ExcelParts(int count) {
  Words words;
  std::string strings = "<sst><si><t>Вопрос</t></si><si><t>Вариант 1</t></si><si><t>Вариант 2</t></si><si><t>Вариант 3</t></si>"
                        "<si><t>Вариант 4</t></si><si><t>Верный</t></si>";
  std::string rows = "<row r=\"1\">";
  for (int c = 0; c < 6; ++c) rows += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + "1\" t=\"s\"><v>" + std::to_string(c) + "</v></c>";
  rows += "</row>";
  int shared = 6;
  for (int q = 0; q < count; ++q) {
    const std::string r = std::to_string(q + 2);
    rows += "<row r=\"" + r + "\" spans=\"1:6\">";
    for (int c = 0; c < 5; ++c) {
      strings += "<si><t>" + words.Sentence(c == 0 ? 12 : 3) + "</t></si>";
      rows += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + r + "\" s=\"1\" t=\"s\"><v>" + std::to_string(shared++) + "</v></c>";
    }
    rows += "<c r=\"F" + r + "\" s=\"2\"><v>" + std::to_string(1 + q % 4) + "</v></c></row>";
  }
  return {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"Лист1\" r:id=\"rId1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
          {"xl/sharedStrings.xml", strings + "</sst>"},
          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}};
}

// The file of `parts` questions as near 4 MB as a doubling and a halving find.
template <typename Parts>
std::string FileOfFourMegabytes(Parts parts) {
  int low = 1;
  int high = 1;
  while (ZipOf(parts(high)).size() < kFileBytes) high *= 2;
  while (high - low > high / 64) {
    const int middle = (low + high) / 2;
    (ZipOf(parts(middle)).size() < kFileBytes ? low : high) = middle;
  }
  return ZipOf(parts(high));
}

const std::string& WordFile() {
  static const std::string file = FileOfFourMegabytes(WordParts);
  return file;
}

const std::string& ExcelFile() {
  static const std::string file = FileOfFourMegabytes(ExcelParts);
  return file;
}

void ReadOffice(benchmark::State& state, const std::string& file, BankFormat format) {
  std::size_t usable = 0;
  for (auto _ : state) usable = ReadBank(file, format).usable.size();
  state.counters["questions"] = static_cast<double>(usable);
  state.counters["file MB"] = static_cast<double>(file.size()) / (1 << 20);
}

void InflateOnly(benchmark::State& state, const std::string& file, const ZipEntries& names) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const ZipArchive zip(file, "bench");
    bytes = 0;
    for (const auto& part : names) bytes += zip.Read(part.first, 64 << 20).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["XML MB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_ReadWord(benchmark::State& state) { ReadOffice(state, WordFile(), BankFormat::WordDocument); }
void BM_InflateWord(benchmark::State& state) { InflateOnly(state, WordFile(), WordParts(0)); }
void BM_ReadExcel(benchmark::State& state) { ReadOffice(state, ExcelFile(), BankFormat::ExcelWorkbook); }
void BM_InflateExcel(benchmark::State& state) { InflateOnly(state, ExcelFile(), ExcelParts(0)); }

}  // namespace

BENCHMARK(BM_ReadWord)->Name("ReadBank/Word 4 MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateWord)->Name("Inflate/Word 4 MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadExcel)->Name("ReadBank/Excel 4 MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateExcel)->Name("Inflate/Excel 4 MB")->Unit(benchmark::kMillisecond);
