/*
 * Checks the index kept beside the results journal, first as text and then as the journal's
 * writers leave it on disk. The first tests turn records into lines and back, hash bytes and
 * derive file names without touching a file. The later ones work in a temporary folder: they plant
 * a journal or an index, call the ResultsJournal writers, then read both files back and compare
 * the index with the journal's bytes. In them a run starts with a header, goes on with answers and
 * ends with a final, and each operation must extend both files.
 */
#include "RunIndex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "Digest.h"
#include "FileError.h"
#include "ResultsJournal.h"
#include "TempFolder.h"
#include "ClassFolderFiles.h"
#include "TestSystem.h"

namespace {

using RunIndex::Operation;
using RunIndex::Record;

// Compares the digest and the name along with the numbers, so a name that came back altered by its
// escaping fails the round trip.
bool Same(const Record& a, const Record& b) {
  return a.operation == b.operation && a.run == b.run && a.offset == b.offset && a.length == b.length &&
         a.digest == b.digest && a.name == b.name;
}

// The records stretch each part of a line: a run of all one bits, an offset beyond 32 bits, an
// empty name, and a name with a percent sign, a tab, a line end, a double space and a DEL.
TEST(RunIndex, ARecordReadsBackAsItWasWritten) {
  const Record records[] = {
      {Operation::Header, 0x0123456789abcdefULL, 0, 53, 0xfedcba9876543210ULL, "Иванов Ёж"},
      {Operation::Header, 1, 12, 53, 2, ""},
      {Operation::Header, 1, 12, 53, 2, "100% a\tb\r\nc  d\x7f"},
      {Operation::Answer, ~0ULL, 1234567890123LL, 11, 0, ""},
      {Operation::Final, 5, 64, 37, 6, ""},
      {Operation::Closed, 5, 101, 0, 7, ""},
  };
  for (const Record& record : records) {
    const std::string line = RunIndex::Line(record);
    ASSERT_TRUE(line.ends_with("\n")) << line;
    // Parse takes a line without its line feed, so the feed is left off here, as it is in Records
    // below.
    const std::string_view text(line.data(), line.size() - 1);
    // Control characters of a name must not stand raw in the line; the name still has to come back
    // with them, so they are written in some other form.
    EXPECT_EQ(text.find_first_of("\r\t\x7f"), std::string::npos) << text;
    const auto back = RunIndex::Parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_TRUE(Same(*back, record)) << text;
  }
}

// The hash stored indexes were made with, worked out by hand from its steps
// in docs/files.md: fed whole or in any pieces, it gives the same.
TEST(RunIndex, TheHashIsTheOneTheFormatDescribes) {
  const struct {
    std::uint64_t seed;
    std::string bytes;
    std::uint64_t hash;
  } cases[] = {
      {0, "", 0xaf63bd4c29620a93ULL},
      {0, "proverka", 0x900468f3359affd8ULL},
      {0x0123456789abcdefULL, " 3      3\r\n", 0x1f2fcb3eac5f6338ULL},
      {0x9e3779b97f4a7c15ULL, Cp1251::EncodeLine("---------------------------") + Cp1251::EncodeLine("№ вопроса    -   ответ"),
       0x04dc448cc3c0815cULL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunIndex::Hash(c.seed, c.bytes), c.hash) << c.bytes;
    for (std::size_t piece = 1; piece <= 9; ++piece) {
      // The first piece shifts where the later ones fall. With "proverka", a first piece of 3 and
      // pieces of 2 feed 3, 2, 2 and 1 bytes. A first piece of 0 adds an empty view, which must
      // change nothing, and one as long as the text feeds it whole.
      for (std::size_t first = 0; first <= c.bytes.size(); ++first) {
        WordDigest digest(c.seed);
        digest.Add(std::string_view(c.bytes).substr(0, first));
        for (std::size_t at = first; at < c.bytes.size(); at += piece) digest.Add(std::string_view(c.bytes).substr(at, piece));
        EXPECT_EQ(digest.Value(), c.hash) << c.bytes << ", " << first << " then pieces of " << piece;
      }
    }
  }
}

// A record cut short by a killed writer, or changed by hand, is not taken.
TEST(RunIndex, ATornOrAlteredRecordIsNotTaken) {
  const std::string line = RunIndex::Line({Operation::Header, 7, 100, 53, 9, "Петров"});
  const std::string text = line.substr(0, line.size() - 1);
  // The cuts run from the empty text to one byte short of the whole, so a record that lost only
  // its last character must be refused too.
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    EXPECT_FALSE(RunIndex::Parse(text.substr(0, cut))) << cut;
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string altered = text;
    // A '1' becomes '2' and any other byte becomes '1', so the text differs from the original at
    // every place tried, including within the record's own check.
    altered[at] = altered[at] == '1' ? '2' : '1';
    EXPECT_FALSE(RunIndex::Parse(altered)) << altered;
  }
  // A version line must not parse as a record: Records relies on that to step over version lines
  // in the middle of an index.
  const std::vector<std::string> foreign = {"", "proverka-index 1", "A 7 100 11 9", "hello world"};
  for (const std::string& other : foreign) EXPECT_FALSE(RunIndex::Parse(other)) << other;
}

TEST(RunIndex, ItsNameFollowsTheJournals) {
  // Only a dot inside the last part of the path starts an extension to replace. The dot in
  // "archive.2025" belongs to a folder and the one that opens ".hidden" starts the name, so both
  // journals get ".idx" added at the end.
  const struct {
    const char* journal;
    const char* index;
  } cases[] = {
      {"test_rez.txt", "test_rez.idx"},
      {"/школа/5а/test_rez.txt", "/школа/5а/test_rez.idx"},
      {"C:\\Класс\\журнал", "C:\\Класс\\журнал.idx"},
      {"archive.2025/journal", "archive.2025/journal.idx"},
      {".hidden", ".hidden.idx"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunIndex::BesideJournal(c.journal), c.index) << c.journal;
}

// Gathers the records in file order, whichever version line they stand under, so records that were
// set aside are returned as well. Lines that do not parse are passed over, and so is a last line
// with no line feed.
std::vector<Record> Records(const std::string& index) {
  std::vector<Record> records;
  // Steps over the first line, taken to be the version line. With no line feed at all, npos + 1
  // wraps to 0 and the loop then finds nothing.
  std::size_t start = index.find('\n') + 1;
  for (std::size_t end; (end = index.find('\n', start)) != std::string::npos; start = end + 1) {
    const auto record = RunIndex::Parse(std::string_view(index).substr(start, end - start));
    if (record) records.push_back(*record);
  }
  return records;
}

// Every operation of a run leaves one record, which names the bytes it
// appended and chains them to the run's previous record.
TEST(RunIndexWriting, EachOperationIsRecordedWithItsBytes) {
  TempFolder folder;
  WriteFile("test_rez.txt", "earl");  // torn by a killed writer: the header starts after its end
  ResultsJournal::WriteHeader("Анна Ким");
  ResultsJournal::WriteAnswer(1, "3");
  ResultsJournal::WriteFinal("Анна Ким", 4);
  const std::string journal = ReadFile("test_rez.txt");
  const std::string index = ReadFile("test_rez.idx");
  // The 4 is the length of the journal before this writer came, the torn "earl".
  ASSERT_TRUE(index.starts_with("proverka-index 2 4\n")) << index;
  const std::vector<Record> records = Records(index);
  ASSERT_EQ(records.size(), 3U) << index;
  // The 4 torn bytes are first closed with a two-byte line end, so the header starts at 4 + 2 = 6.
  EXPECT_EQ(records[0].offset, 6);
  EXPECT_EQ(records[0].name, "Анна Ким");
  const Operation operations[] = {Operation::Header, Operation::Answer, Operation::Final};
  // Carries the end of one record to the next: each offset must equal it, so the records leave no
  // gap and no overlap from the header on.
  long long end = records[0].offset;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    EXPECT_EQ(r.operation, operations[i]);
    EXPECT_EQ(r.run, records[0].run);
    EXPECT_EQ(r.offset, end);
    // The digest is worked out again from the journal itself, with the run as the seed, which ties
    // the bytes to their run as well as to their content.
    EXPECT_EQ(r.digest, RunIndex::Hash(r.run, journal.substr(static_cast<std::size_t>(r.offset), static_cast<std::size_t>(r.length))));
    end = r.offset + r.length;
  }
  EXPECT_EQ(end, static_cast<long long>(journal.size()));
  // A new header starts a new run, even from the same program and in the same journal.
  ResultsJournal::WriteHeader("Другой");
  EXPECT_NE(Records(ReadFile("test_rez.idx")).back().run, records[0].run);
}

// What a killed writer, or someone else, may have left as the index.
TEST(RunIndexWriting, ALeftoverIndexIsMendedAndAForeignOneIsNeverWritten) {
  // Cut to 20 characters below, this stands for a write that stopped midway. The next writer must
  // end that line first, or its own record would run on from the torn one and be lost with it.
  const std::string record = RunIndex::Line({Operation::Answer, 1, 0, 11, 2, ""});
  const std::string version = RunIndex::VersionLine(0);
  const struct {
    const char* name;
    std::string before;
    bool written;
    std::string startsWith;
  } cases[] = {
      {"a torn record", version + record.substr(0, 20), true, version + record.substr(0, 20) + "\n"},
      {"a version line cut short", "proverka-in", true, "proverka-in\n" + version},
      {"the version line without its end", "proverka-index 2 0", true, version},
      {"a teacher's notes", "Заметки к уроку\n", false, "Заметки к уроку\n"},
      {"a later version", "proverka-index 3 x\n", true, "proverka-index 3 x\n" + version},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that no journal or index of one case is met by the next.
    TempFolder folder;
    WriteFile("test_rez.idx", c.before);
    if (c.written) {
      ResultsJournal::WriteAnswer(1, "3");
      const std::string index = ReadFile("test_rez.idx");
      EXPECT_TRUE(index.starts_with(c.startsWith)) << index;
      EXPECT_EQ(Records(index).size(), 1U) << index;
      // The sizes must add up exactly: what startsWith gives, then one record, and nothing else.
      EXPECT_EQ(index.size(), c.startsWith.size() + RunIndex::Line(Records(index).front()).size()) << index;
    } else {
      EXPECT_THROW(ResultsJournal::WriteAnswer(1, "3"), FileError);
      EXPECT_EQ(ReadFile("test_rez.idx"), c.before);
      // The refusal has to come before the journal is written, otherwise the answer would stand
      // there with no record of it.
      EXPECT_EQ(ReadFile("test_rez.txt"), "") << "nothing goes to the journal either";
    }
  }
}

// A writer goes on with an index that describes its journal, its last lines
// edited or its first cut, and sets aside one that may describe some other
// journal, appending a version line that keeps none of its records: a report
// would otherwise find records of lines no longer there at the places of the
// writer's own. A version 1 index is kept whole, and goes on in this version.
TEST(RunIndexWriting, AnIndexOfAnotherJournalIsSetAsideAndNothingOfItsIsLost) {
  const auto test = [](const std::string& name, int grade) {
    ResultsJournal::WriteHeader(name);
    for (std::int16_t q = 1; q <= 10; ++q) ResultsJournal::WriteAnswer(q, "2");
    ResultsJournal::WriteFinal(name, grade);
  };
  // A failed ASSERT_NE leaves only this lambda: the journal then stays as it was, and the case
  // goes on with the failure noted.
  const auto replace = [](const std::string& what, const std::string& with) {
    std::string journal = ReadFile("test_rez.txt");
    const std::size_t at = journal.find(what);
    ASSERT_NE(at, std::string::npos);
    WriteFile("test_rez.txt", journal.replace(at, what.size(), with));
  };
  // NoLineAdded means the writer adds only its record. Otherwise it adds a version line first,
  // whose number is 0 for None and the journal's present length for All.
  enum class Kept { NoLineAdded, None, All };
  const struct {
    const char* name;
    std::function<void()> mishap;
    Kept kept;  // what the version line the next writer adds keeps, if it adds one
  } cases[] = {
      {"nothing happened", [] {}, Kept::NoLineAdded},
      {"the last grade changed by hand", [&] { replace(Cp1251::Encode("Вера 4 "), Cp1251::Encode("Вера 5 ")); }, Kept::NoLineAdded},
      {"the last name made shorter", [&] { replace(Cp1251::Encode("Вера 4 "), Cp1251::Encode("Ве 4 ")); }, Kept::NoLineAdded},
      {"the first test cut off the top", [] {
         // The search wants a line end before the dashes, so it cannot match those that open the
         // journal. The 2 then drops that line end, and what is left begins with the dashes.
         const std::string journal = ReadFile("test_rez.txt");
         WriteFile("test_rez.txt", journal.substr(journal.find("\r\n" + std::string("---------------------------")) + 2));
       }, Kept::NoLineAdded},
      {"the journal renamed to keep it", [] { std::filesystem::rename("test_rez.txt", "7А-урок1.txt"); }, Kept::None},
      {"the journal emptied", [] { WriteFile("test_rez.txt", ""); }, Kept::None},
      {"the journal restored from an older copy", [] {
         const std::string journal = ReadFile("test_rez.txt");
         // Both names have four letters and both grades one digit, so the two tests take equally
         // many bytes. Half the journal is therefore exactly Анна's test and ends with a whole
         // line, which the offset check at the end needs.
         WriteFile("test_rez.txt", journal.substr(0, journal.size() / 2));
       }, Kept::None},
      {"the journal restored from a copy that ends in a header", [] {
         ResultsJournal::WriteHeader("Глеб");
         const std::string copy = ReadFile("test_rez.txt");
         // These two writes are in the index but not in the restored copy. The journal's end
         // agrees with Глеб's header, yet the next header would land where the index already has
         // this answer.
         ResultsJournal::WriteAnswer(1, "2");
         ResultsJournal::WriteHeader("Дина");
         WriteFile("test_rez.txt", copy);
       }, Kept::None},
      {"another class's index copied beside it", [] {
         ClassFolderFiles other(0xabcULL);
         // Shaped like Анна's test, with a name just as long, so offsets and lengths alone may not
         // tell the two journals apart; the answers and the grade do differ.
         const int gosha = other.Start("Гоша");
         for (int q = 1; q <= 10; ++q) other.Answer(gosha, q, '4');
         other.Final(gosha, "Гоша", 3);
         WriteFile("test_rez.idx", other.index);
       }, Kept::None},
      {"an index of version 1", [] {
         // Its records' checks are seeded with 0, as docs/files.md gives them.
         const std::string body = "A 0000000000000001 0 11 0000000000000002";
         WriteFile("test_rez.idx", "proverka-index 1\n" + body + " " + Digest::Hex(RunIndex::Hash(0, body), 8) + "\n");
       }, Kept::All},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    test("Анна", 3);
    test("Вера", 4);
    c.mishap();
    // Read after the mishap, since some mishaps replace the index or add to it.
    const std::string before = ReadFile("test_rez.idx");
    const long long journalSize =
        std::filesystem::exists("test_rez.txt") ? static_cast<long long>(std::filesystem::file_size("test_rez.txt")) : 0;
    // One more header is the write under test: it has to decide whether the index it finds still
    // belongs to the journal.
    ResultsJournal::WriteHeader("Борис");
    const std::string after = ReadFile("test_rez.idx");
    // Holds in every case: even an index that is set aside is only appended to, so its old records
    // stay readable.
    ASSERT_TRUE(after.starts_with(before)) << "nothing of the index is lost";
    const std::string added = after.substr(before.size());
    if (c.kept == Kept::NoLineAdded) {
      EXPECT_EQ(added.find("proverka-index"), std::string::npos) << added;
    } else {
      EXPECT_TRUE(added.starts_with(RunIndex::VersionLine(c.kept == Kept::All ? journalSize : 0))) << added;
    }
    EXPECT_EQ(Records(after).back().offset, journalSize) << "the header starts where the journal ended";
  }
}

// An index that cannot be written stops the test before the journal is
// touched, and says which file is in the way; nothing is written through a
// link, and refusing a FIFO never waits.
TEST(RunIndexWriting, AnIndexThatCannotBeWrittenStopsTheTestFirst) {
  const struct {
    const char* name;
    std::function<void()> plant;
    const char* reason;
  } cases[] = {
      {"a folder", [] { std::filesystem::create_directory("test_rez.idx"); }, "папка"},
      {"a link to another file", [] { WriteFile("other.txt", "someone else's\n");
         PlantLink("other.txt", "test_rez.idx"); }, "символическая ссылка"},
      {"a FIFO with no reader", [] { PlantFifo("test_rez.idx"); }, "не обычный файл"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFile("test_rez.txt", " 1      2\r\n");
    c.plant();
    // A skip raised inside a planting helper leaves only that helper, so it is looked up here
    // before the write is tried. The test stays marked as skipped, so later cases are passed over
    // as well.
    if (IsSkipped()) continue;
    try {
      ResultsJournal::WriteAnswer(2, "3");
      ADD_FAILURE() << "the write should have failed";
    } catch (const FileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("«test_rez.idx»"), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_EQ(ReadFile("test_rez.txt"), " 1      2\r\n");
    // Only the case with the link makes this file; its text shows that the write did not go
    // through to the link's target.
    if (std::filesystem::exists("other.txt")) {
      EXPECT_EQ(ReadFile("other.txt"), "someone else's\n");
    }
  }
}

}  // namespace
