#include "ClassPage.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "ClassGrades.h"
#include "ClassList.h"
#include "Digest.h"
#include "FileError.h"
#include "QuestionFile.h"
#include "ResultsPage.h"
#include "SystemFile.h"

namespace {

constexpr std::size_t kPageChunk = 64 * 1024;

[[noreturn]] void ThrowCannotWrite(const std::string& name, const std::string& why) {
  throw FileError("не удалось записать страницу «" + name + "»: " + why + ". Файл не изменён.");
}

[[noreturn]] void ThrowCannotWrite(const std::string& name, const Sys::Status& status) {
  ThrowCannotWrite(name, WriteFailure(name, status));
}

}  // namespace

std::string MadeOn() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  if (const std::tm* local = std::localtime(&now); local != nullptr) std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M", local);
  return text;
}

namespace {

// The last line of every page: the digest of all before it, so that a page
// changed by hand, a note added, is known as no longer ours. Pages written
// before the digest went a word at a time carry Digest's in the same line.
constexpr DigestLine kPageMark{"<!-- proverka-report: ", " -->\n"};

// Whether the first `body` bytes of `file` give the digest that `mark`
// carries; nothing when they cannot be read.
template <class AnyDigest>
std::optional<bool> BodyGives(Sys::File& file, long long body, const std::string& mark) {
  AnyDigest digest;
  std::string chunk(kPageChunk, '\0');
  std::size_t got = 0;
  for (long long at = 0; at < body;) {
    const auto wanted = static_cast<std::size_t>(std::min<long long>(body - at, kPageChunk));
    if (!file.ReadAt(at, chunk.data(), wanted, got).Ok() || got == 0) return std::nullopt;
    digest.Add(std::string_view(chunk).substr(0, got));
    at += static_cast<long long>(got);
  }
  return kPageMark.For(digest) == mark;
}

std::optional<std::string> NotOurPage(Sys::File& file, long long size) {
  const auto body = size - static_cast<long long>(kPageMark.Size());
  std::string mark(kPageMark.Size(), '\0');
  std::size_t got = 0;
  if (body < 0 || !file.ReadAt(body, mark.data(), mark.size(), got).Ok() || got != mark.size() ||
      !kPageMark.Shapes(mark)) {
    return std::string("в нём нет отметки, которую ставит на свои страницы proverka-report");
  }
  std::optional<bool> ours = BodyGives<WordDigest>(file, body, mark);
  if (ours && !*ours) ours = BodyGives<Digest>(file, body, mark);
  if (!ours) return std::string("его не удалось прочитать");
  if (!*ours) return std::string("страницу изменили после того, как её записали (например, добавили заметку)");
  return std::nullopt;
}

}  // namespace

OwnKind PageKind() { return {"страница итогов, записанная proverka-report", NotOurPage}; }

// One reading of the journal and its index: the rows go to a scratch file as
// they come, while the summary that stands above them on the page is made;
// then the page is written, its head and charts first, the rows copied after.
long long WriteClassPage(const std::string& name, const std::string& journal, const std::optional<std::string>& keyFile,
                         const JournalReader::OnWarning& onWarning, const std::string& retry, const TestFilter& include,
                         JournalNotices* said) {
  const std::unique_ptr<AnswerKey> key = KeyForOutput(name, PageKind(), journal, keyFile, retry);
  Sys::Replacement page;
  if (const Sys::Status s = page.Begin(name); !s.Ok()) ThrowCannotWrite(name, s);
  Sys::ScratchFolder scratch;
  Sys::File rows;
  Sys::Status made = scratch.Make();
  if (made.Ok()) made = Sys::File::OpenForAppending(scratch.Path() + "/rows.html", rows);
  if (!made.Ok()) ThrowCannotWrite(name, "не удалось создать временный файл для сборки страницы: " + SystemReason(made));
  std::string buffer;
  const auto spill = [&](std::size_t atLeast) {
    if (buffer.size() < atLeast) return;
    if (const Sys::Status s = rows.Write(buffer); !s.Ok()) {
      ThrowCannotWrite(name, "не удалось записать временный файл для сборки страницы: " + SystemReason(s));
    }
    buffer.clear();
  };
  ClassSummary summary;
  ResultsPage::Notes notes;
  const std::optional<ClassList> list = ReadClassList(ClassListBeside(journal));
  std::optional<ClassGrades> grades;
  if (list) grades.emplace(*list, key.get());
  InputFile input(journal);
  const JournalNotices notices = ReadTests(
      input,
      [&](const JournalTest& test) {
        summary.Add(test, key.get());
        ResultsPage::AppendRow(buffer, test, key.get(), notes, grades ? grades->Add(test) : std::string());
        spill(kPageChunk);
      },
      onWarning, include);
  spill(0);
  WordDigest digest;
  const auto write = [&](std::string_view bytes) {
    digest.Add(bytes);
    if (const Sys::Status s = page.Write(bytes); !s.Ok()) ThrowCannotWrite(name, s);
  };
  write(ResultsPage::Start({journal, keyFile.value_or(""), MadeOn(), notices.Sentences()}, summary, key.get()));
  long long copied = 0;
  Sys::Status read = rows.Rewind();
  if (read.Ok()) read = Sys::ReadChunks(rows, [&](std::string_view chunk) { write(chunk); return true; }, copied);
  if (!read.Ok()) ThrowCannotWrite(name, "не удалось прочитать временный файл сборки страницы: " + SystemReason(read));
  const std::optional<GradesTable> ledger = grades ? std::optional(grades->Table()) : std::nullopt;
  write(ResultsPage::End(notes, ledger ? &*ledger : nullptr));
  if (const Sys::Status s = page.Write(kPageMark.For(digest)); !s.Ok()) ThrowCannotWrite(name, s);
  if (const Sys::Status s = page.Commit(); !s.Ok()) ThrowCannotWrite(name, s);
  if (said != nullptr) *said = notices;
  return summary.Tests();
}
