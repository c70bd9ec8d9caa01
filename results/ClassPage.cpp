#include "ClassPage.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "Digest.h"
#include "FileError.h"
#include "QuestionFile.h"
#include "ResultsPage.h"
#include "SystemFile.h"

namespace {

constexpr std::size_t kPageChunk = 64 * 1024;

// The local date and time, as the page's heading gives them.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M", std::localtime(&now));
  return text;
}

[[noreturn]] void ThrowCannotWrite(const std::string& name, const Sys::Status& status) {
  throw FileError("не удалось записать страницу «" + name + "»: " + WriteFailure(name, status) + ". Файл не изменён.");
}

}  // namespace

std::unique_ptr<AnswerKey> LoadKey(const std::optional<std::string>& name) {
  return name ? std::make_unique<AnswerKey>(LoadQuestions(*name)) : nullptr;
}

long long ReadTests(InputFile& input, const JournalReader::OnTest& onTest, const JournalReader::OnWarning& onWarning,
                    long long limit) {
  IndexFile index(input.Name());
  JournalReader reader(onTest, onWarning, index.Records());
  long long read = 0;
  input.Read([&](std::string_view chunk) {
    if (limit >= 0 && read + static_cast<long long>(chunk.size()) > limit) chunk = chunk.substr(0, limit - read);
    read += static_cast<long long>(chunk.size());
    reader.Feed(chunk);
    return limit < 0 || read < limit;
  });
  reader.Finish();
  if (const std::optional<std::string> trouble = index.Trouble()) onWarning({0, *trouble});
  return read;
}

namespace {

// The last line of every page: the digest of all before it, so that a page
// changed by hand, a note added, is known as no longer ours.
constexpr DigestLine kPageMark{"<!-- proverka-report: ", " -->\n"};

std::optional<std::string> NotOurPage(Sys::File& file, long long size) {
  const auto body = size - static_cast<long long>(kPageMark.Size());
  std::string mark(kPageMark.Size(), '\0');
  std::size_t got = 0;
  if (body < 0 || !file.ReadAt(body, mark.data(), mark.size(), got).Ok() || got != mark.size() ||
      !kPageMark.Shapes(mark)) {
    return std::string("в нём нет отметки, которую ставит на свои страницы proverka-report");
  }
  Digest digest;
  std::string chunk(kPageChunk, '\0');
  for (long long at = 0; at < body;) {
    const auto wanted = static_cast<std::size_t>(std::min<long long>(body - at, kPageChunk));
    if (!file.ReadAt(at, chunk.data(), wanted, got).Ok() || got == 0) return std::string("его не удалось прочитать");
    digest.Add(std::string_view(chunk).substr(0, got));
    at += static_cast<long long>(got);
  }
  if (kPageMark.For(digest) != mark) return std::string("страницу изменили после того, как её записали (например, добавили заметку)");
  return std::nullopt;
}

}  // namespace

OwnKind PageKind() { return {"страница итогов, записанная proverka-report", NotOurPage}; }

std::unique_ptr<AnswerKey> KeyForOutput(const std::string& name, const OwnKind& kind, const std::string& journal,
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
  const std::unique_ptr<AnswerKey> key = KeyForOutput(name, PageKind(), journal, keyFile, retry);
  Sys::Replacement page;
  if (const Sys::Status s = page.Begin(name); !s.Ok()) ThrowCannotWrite(name, s);
  InputFile input(journal);
  ClassSummary summary;
  const long long size = ReadTests(input, [&](const JournalTest& test) { summary.Add(test, key.get()); }, onWarning);
  std::string buffer = ResultsPage::Start({journal, keyFile.value_or(""), Now()}, summary, key.get());
  Digest digest;
  const auto drain = [&](std::size_t atLeast) {
    if (buffer.size() < atLeast) return;
    digest.Add(buffer);
    if (const Sys::Status s = page.Write(buffer); !s.Ok()) ThrowCannotWrite(name, s);
    buffer.clear();
  };
  long long rows = 0;
  ResultsPage::Notes notes;
  const long long again = ReadTests(
      input,
      [&](const JournalTest& test) {
        ++rows;
        ResultsPage::AppendRow(buffer, test, key.get(), notes);
        drain(kPageChunk);
      },
      [](const JournalWarning&) {}, size);
  if (again < size || rows != summary.Tests()) {
    throw FileError("журнал «" + journal + "» изменился, пока по нему писали страницу: " + name +
                    " не изменён. Запустите отчёт ещё раз.");
  }
  buffer += ResultsPage::End(notes);
  drain(0);
  buffer = kPageMark.For(digest);
  drain(0);
  if (const Sys::Status s = page.Commit(); !s.Ok()) ThrowCannotWrite(name, s);
  return rows;
}
