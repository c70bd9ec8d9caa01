// Feeds arbitrary bytes to the teacher's tools: the journal report must place
// or report every line without failing, and the converter must either stop
// at a character it cannot write or give a file of whole CR LF lines that
// converts to itself. The last holds unless the output happens to be
// well-formed UTF-8 as well (text such as "РЎ", or "п»ї" whose bytes are a
// byte-order mark): such a file is taken for UTF-8, as the converter
// promises, and natural Windows-1251 text never is one. A question file's
// export for Moodle, in each format, is UTF-8 or a refusal; a bank read in
// any of Moodle's formats, or as the XML of an office file, or the bytes as
// the office file itself, gives only questions the test can give; a class
// list of the bytes finds each of its own names; text in
// UTF-16 with its mark comes out as UTF-8. A journal read with any run index
// beside it is read all the same, and so as a lesson is followed: the index
// growing a little behind the journal, every line told as a step.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ClassList.h"
#include "Convert.h"
#include "FileError.h"
#include "IndexMatch.h"
#include "JournalReport.h"
#include "QuestionBank.h"
#include "QuestionExport.h"
#include "StudentNames.h"
#include "Utf16.h"
#include "Utf8.h"
#include "ZipFiles.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void CheckUsable(const Bank& bank) {
  for (const BankQuestion& q : bank.usable) {
    Check(q.right >= 1 && q.right <= 4 && !q.text.empty(), "a usable question has its text and one right option");
    for (const std::string& option : q.options) Check(!option.empty(), "a usable question has four options");
    for (const std::string& field : {q.text, q.options[0], q.options[1], q.options[2], q.options[3]}) {
      for (const char c : field) Check(static_cast<unsigned char>(c) >= 0x20 || c == '\t', "no control character");
    }
  }
}

// The bytes as every XML part of each office file at once, zipped as the
// file would be.
std::vector<std::pair<BankFormat, ZipEntries>> OfficeFiles(const std::string& xml) {
  return {{BankFormat::WordDocument, {{"word/document.xml", xml}, {"word/numbering.xml", xml}, {"word/styles.xml", xml}}},
          {BankFormat::ExcelWorkbook, {{"xl/workbook.xml", xml}, {"xl/sharedStrings.xml", xml}, {"xl/worksheets/sheet1.xml", xml}}},
          {BankFormat::OpenDocumentText, {{"content.xml", xml}, {"styles.xml", xml}}},
          {BankFormat::OpenDocumentSheet, {{"content.xml", xml}}}};
}

bool OnlyWholeCrLfLines(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool cr = bytes[i] == '\r';
    const bool lf = bytes[i] == '\n';
    if (cr && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) return false;
    if (lf && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  return bytes.empty() || bytes.substr(bytes.size() - 2) == "\r\n";
}

// The journal a few bytes at a time, its index let out a little after each.
void FollowAsALesson(std::string_view journal, std::string_view index) {
  std::size_t allowed = 0;
  GrowingIndex growing(
      [&index, &allowed] {
        const std::string_view piece = index.substr(0, std::min<std::size_t>(5, allowed));
        index.remove_prefix(piece.size());
        allowed -= piece.size();
        return piece;
      },
      "test_rez.idx");
  JournalReader reader([](const JournalTest&) {}, [](const JournalWarning&) {}, &growing);
  reader.FollowSteps([](const JournalStep& step) {
    Check(step.test.answers.size() <= 10 && step.question >= 0 && step.question <= 10, "a step of one of ten questions");
  });
  for (; !journal.empty(); journal.remove_prefix(std::min<std::size_t>(11, journal.size()))) {
    reader.Feed(journal.substr(0, 11));
    allowed += 13;
  }
  reader.Finish();
}

bool IsAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const JournalReading reading = ReadJournal(bytes);
  for (const JournalTest& test : reading.tests) Check(test.answers.size() <= 10, "at most ten answers a test");
  ToCsv(reading.tests);
  // The bytes after the first SOH, if any, as the journal's run index, fed in small pieces.
  if (const std::size_t cut = bytes.find('\x01'); cut != std::string::npos) {
    const std::string_view all(bytes);
    const JournalReading indexed = ReadJournal(all.substr(0, cut), all.substr(cut + 1), 7);
    for (const JournalTest& test : indexed.tests) Check(test.answers.size() <= 10, "at most ten answers a test");
    FollowAsALesson(all.substr(0, cut), all.substr(cut + 1));
  }

  try {
    const std::string converted = ToQuestionFileBytes(bytes);
    Check(OnlyWholeCrLfLines(converted), "only whole CR LF lines");
    QuestionFileShape shape;
    shape.Feed(converted);
    // An output that begins as a UTF-16 mark does ("яю") is read as UTF-16, as
    // Notepad reads it; a question file begins with its key.
    const bool markLike = StartsWithUtf16Mark(converted);
    if ((!Utf8::IsValid(converted) || IsAscii(converted)) && !markLike) {
      Check(ToQuestionFileBytes(converted) == converted, "converts to itself");
      Check(shape.Fault().has_value() || converted.size() >= 120, "a question file has 60 lines");
    }
  } catch (const Unencodable& e) {
    Check(e.line >= 1 && e.column >= 1, "a place in the input");
  }

  try {
    const QuestionTable table = LoadQuestionBytes(bytes, "vopros.txt");
    for (const ExportFormat format : {ExportFormat::Gift, ExportFormat::Aiken, ExportFormat::MoodleXml}) {
      try {
        Check(Utf8::IsValid(ExportQuestions(table, format)), "an export in UTF-8");
      } catch (const NotExportable&) {
      }
    }
  } catch (const FileError&) {
  }

  const std::string text = Utf16Decoded(bytes);
  Check(text == bytes || Utf8::IsValid(text), "UTF-16 comes out as UTF-8");

  BankFormatOf(bytes);
  for (const BankFormat format :
       {BankFormat::Gift, BankFormat::Aiken, BankFormat::MoodleXml, BankFormat::Numbered, BankFormat::CsvTable}) {
    CheckUsable(ReadBank(bytes, format));
  }
  // The bytes as a class list, and its own lines typed at the name prompt.
  const ClassList list = ParseClassList(bytes);
  const StudentNames names(list.students);
  for (const ListedStudent& student : list.students) {
    const StudentNames::Match match = names.Find(student.name);
    Check(match.kind == StudentNames::Match::Kind::Listed || match.kind == StudentNames::Match::Kind::Ambiguous,
          "a listed name is found");
    names.Offer(student.name.substr(0, 3), 8);
  }
  for (const auto& [format, parts] : OfficeFiles(bytes)) {
    try {
      CheckUsable(ReadBank(ZipOf(parts, false), format));
    } catch (const FileError&) {
    }
    try {
      CheckUsable(ReadBank(bytes, format));
    } catch (const FileError&) {
    }
  }
  return 0;
}
