/*
 * Builds a class's results page from a journal and writes it in pieces, so neither the journal nor
 * the page is held in memory whole. WriteClassPage gets the key and has the output name guarded
 * through KeyForOutput, then runs ReadTests twice over one InputFile: the first pass fills the
 * ClassSummary that the page's start needs, the second appends the rows. Text gathers in a buffer
 * that is drained to a Sys::Replacement. Commit comes last, after the two passes have been
 * compared, so an error thrown before it leaves the replacement uncommitted.
 */
#include "ClassPage.h"

#include <ctime>
#include <vector>

#include "FileError.h"
#include "QuestionFile.h"
#include "ResultsPage.h"
#include "SystemFile.h"

namespace {

constexpr std::size_t kPageChunk = 64 * 1024;

// The local date and time, as the page's heading gives them.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  // A result such as "23.12.2026, 20:01" takes 17 characters and the terminator, well within the
  // array.
  char text[32] = "";
  std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M", std::localtime(&now));
  return text;
}

[[noreturn]] void ThrowCannotWrite(const std::string& name, const Sys::Status& status) {
  throw FileError("не удалось записать страницу «" + name + "»: " + WriteFailure(name, status) + ". Файл не изменён.");
}

}  // namespace

// No name gives a null key, which the summary and the page take as "no marking".
std::unique_ptr<AnswerKey> LoadKey(const std::optional<std::string>& name) {
  return name ? std::make_unique<AnswerKey>(LoadQuestions(*name)) : nullptr;
}

// A negative `limit` reads to the end; otherwise at most `limit` bytes reach the reader, and their
// number is returned. With a limit of 100 and chunks of 64 bytes, the second chunk is cut to 36
// and the callback then returns false to stop.
long long ReadTests(InputFile& input, const JournalReader::OnTest& onTest, const JournalReader::OnWarning& onWarning,
                    long long limit) {
  JournalReader reader(onTest, onWarning);
  long long read = 0;
  input.Read([&](std::string_view chunk) {
    if (limit >= 0 && read + static_cast<long long>(chunk.size()) > limit) chunk = chunk.substr(0, limit - read);
    read += static_cast<long long>(chunk.size());
    reader.Feed(chunk);
    return limit < 0 || read < limit;
  });
  // Finish runs after a limited read too, so both passes close the reader at the same byte.
  reader.Finish();
  return read;
}

std::unique_ptr<AnswerKey> KeyForOutput(const std::string& name, FileKind kind, const std::string& journal,
                                        const std::optional<std::string>& keyFile, const std::string& retry) {
  std::unique_ptr<AnswerKey> key = LoadKey(keyFile);
  std::vector<ToolInput> inputs = {{journal, "журнал"}};
  if (keyFile) inputs.push_back({*keyFile, "файл вопросов"});
  GuardOutput(name, kind, inputs, retry);
  return key;
}

// Written in pieces: the summary needs the whole journal, so it is read
// twice, the second time only as far as the first got.
long long WriteClassPage(const std::string& name, const std::string& journal, const std::optional<std::string>& keyFile,
                         const JournalReader::OnWarning& onWarning, const std::string& retry) {
  const std::unique_ptr<AnswerKey> key = KeyForOutput(name, FileKind::Page, journal, keyFile, retry);
  Sys::Replacement page;
  // Begin comes before the journal is opened, so an output that cannot be started is reported
  // before any long reading.
  if (const Sys::Status s = page.Begin(name); !s.Ok()) ThrowCannotWrite(name, s);
  InputFile input(journal);
  ClassSummary summary;
  const long long size = ReadTests(input, [&](const JournalTest& test) { summary.Add(test, key.get()); }, onWarning);
  std::string buffer = ResultsPage::Start({journal, keyFile.value_or(""), Now()}, summary, key.get());
  // Writes the buffer once it holds `atLeast` bytes. Rows are appended whole before the check, so
  // it may pass 64 KB by part of a row; drain(0) writes whatever is left.
  const auto drain = [&](std::size_t atLeast) {
    if (buffer.size() < atLeast) return;
    if (const Sys::Status s = page.Write(buffer); !s.Ok()) ThrowCannotWrite(name, s);
    buffer.clear();
  };
  long long rows = 0;
  ResultsPage::Notes notes;
  // Stopping at `size` keeps out tests added to the journal since the first pass, which the
  // summary does not count. Warnings are dropped here because the first pass has already given
  // them.
  const long long again = ReadTests(
      input,
      [&](const JournalTest& test) {
        ++rows;
        ResultsPage::AppendRow(buffer, test, key.get(), notes);
        drain(kPageChunk);
      },
      [](const JournalWarning&) {}, size);
  // Fewer bytes mean the journal shrank; a different number of rows means its contents changed.
  // Either way the rows would disagree with the summary already written above them.
  if (again < size || rows != summary.Tests()) {
    throw FileError("журнал «" + journal + "» изменился, пока по нему писали страницу: " + name +
                    " не изменён. Запустите отчёт ещё раз.");
  }
  buffer += ResultsPage::End(notes);
  drain(0);
  if (const Sys::Status s = page.Commit(); !s.Ok()) ThrowCannotWrite(name, s);
  return rows;
}
