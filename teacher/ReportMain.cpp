// proverka-report: the results journal as a table, one row per test, as a
// summary per question, or as a page to look at and print.
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClassResults.h"
#include "FileError.h"
#include "FileStream.h"
#include "JournalReport.h"
#include "OutputGuard.h"
#include "QuestionFile.h"
#include "ResultsPage.h"
#include "SystemFile.h"
#include "SystemProcess.h"

namespace {

// The first warnings are shown in full; the rest are only counted.
constexpr long long kWarningsShown = 20;
// How many bytes of the page are gathered before they are written out.
constexpr std::size_t kPageChunk = 64 * 1024;

const char* const kHelp =
    "Использование:\n"
    "  proverka-report [--key ВОПРОСЫ] [ЖУРНАЛ]              таблица CSV, строка на каждый тест\n"
    "  proverka-report --key ВОПРОСЫ --questions [ЖУРНАЛ]    таблица CSV, строка на каждый вопрос\n"
    "  proverka-report --html СТРАНИЦА [--key ВОПРОСЫ] [ЖУРНАЛ]  страница с итогами\n"
    "Читает журнал результатов (по умолчанию test_rez.txt). Таблица CSV в UTF-8: строка\n"
    "заголовков, затем по строке на каждый тест — номер запуска программы, номер\n"
    "теста в запуске, имя, десять ответов, оценку и замечание. У незаконченного теста\n"
    "оценка пуста. Если в одной папке несколько учеников проходили тест одновременно,\n"
    "их ответы в журнале перемешаны: у таких тестов есть имя и оценка, а ответы, которые\n"
    "нельзя отнести к тесту, не указаны; об этом говорит замечание. Ячейки, которые\n"
    "таблица приняла бы за формулу (начинаются с =, +, -, @), начинаются с апострофа.\n"
    "С --key ответы сверяются с файлом вопросов: в таблице появляется число верных\n"
    "ответов, а --questions выводит по каждому вопросу, сколько ответов и сколько\n"
    "из них верных, сколько выбрали каждый вариант и различение (доля верных среди\n"
    "27 % лучших тестов минус доля среди 27 % худших), а последней строкой —\n"
    "надёжность теста (KR-20). Файл сверяется в нынешнем виде: если его меняли после тестов,\n"
    "верные ответы тех тестов могли быть другими.\n"
    "--html записывает страницу: таблицу тестов, оценки и (с --key) долю верных ответов\n"
    "на каждый вопрос, от самого трудного, и анализ вопросов; она открывается в любом браузере без сети и\n"
    "печатается на A4. СТРАНИЦА записывается целиком или не меняется вовсе.\n"
    "Строки журнала, которые не удалось разобрать, перечисляются в stderr с номерами.\n";

// What `main` acts on: a `page` selects `Page`, its absence `Table`. `Parse` returns `questions`
// set only together with `key` and without `page`.
struct Options {
  std::string journal = "test_rez.txt";
  std::optional<std::string> key;
  std::optional<std::string> page;
  bool questions = false;
  bool help = false;
};

// The options, or nothing when they do not make sense together.
std::optional<Options> Parse(const std::vector<std::string>& args) {
  Options options;
  bool journalGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The value is the next argument as it stands, even if it begins with dashes. Without one,
    // `--key` and `--html` fail their own branches and are refused as unknown options.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--key" && hasValue && !options.key) {
      options.key = args[++i];
    } else if (arg == "--html" && hasValue && !options.page) {
      options.page = args[++i];
    } else if (arg == "--questions") {
      options.questions = true;
    } else if (arg.rfind("--", 0) == 0 || journalGiven) {
      // `rfind` from position 0 is a test for the prefix "--". A repeated `--key` or `--html` ends
      // here too, and so does a second journal name.
      return std::nullopt;
    } else {
      options.journal = arg;
      journalGiven = true;
    }
  }
  // `Table` dereferences the key for the summary by question, and that summary is CSV, so it
  // cannot be combined with a page.
  if (options.questions && (!options.key || options.page)) return std::nullopt;
  return options;
}

// Warnings about the journal's lines, to stderr, the first ones in full.
class Warnings {
 public:
  explicit Warnings(std::string journal) : journal_(std::move(journal)) {}
  // The count goes on past the limit: after 25 warnings 20 have been printed and `Finish` mentions
  // 5 more. Callers pass the object with `std::ref`, because a copy would keep the count to
  // itself.
  void operator()(const JournalWarning& w) {
    if (++count_ <= kWarningsShown) std::cerr << journal_ << ":" << w.line << ": " << w.message << "\n";
  }
  void Finish() const {
    if (count_ > kWarningsShown) std::cerr << journal_ << ": и ещё " << count_ - kWarningsShown << " таких строк.\n";
  }

 private:
  std::string journal_;
  long long count_ = 0;
};

// Null when no key was asked for, which the callers take as "do not mark the answers". A file that
// does not load throws a FileError.
std::unique_ptr<AnswerKey> LoadKey(const std::optional<std::string>& name) {
  return name ? std::make_unique<AnswerKey>(LoadQuestions(*name)) : nullptr;
}

// Reads the whole journal through a reader that hands each test to `onTest`;
// returns how many bytes it read.
long long ReadTests(InputFile& input, const JournalReader::OnTest& onTest, const JournalReader::OnWarning& onWarning,
                    long long limit = -1) {
  JournalReader reader(onTest, onWarning);
  long long read = 0;
  input.Read([&](std::string_view chunk) {
    // Cuts the chunk that crosses the limit. With a limit of 100000 and chunks of 65536, the
    // second one is cut to 34464 bytes and the lambda returns false to stop. A negative limit
    // means none.
    if (limit >= 0 && read + static_cast<long long>(chunk.size()) > limit) chunk = chunk.substr(0, limit - read);
    read += static_cast<long long>(chunk.size());
    reader.Feed(chunk);
    return limit < 0 || read < limit;
  });
  reader.Finish();
  return read;
}

// Writes CSV to standard output in one of two ways: the summary by question appears after the
// whole journal has been read, while the rows by test go out as each test is found, so their
// number does not matter for memory.
int Table(const Options& options) {
  const std::unique_ptr<AnswerKey> key = LoadKey(options.key);
  StandardOutput out;
  Warnings warnings(options.journal);
  InputFile input(options.journal);
  if (options.questions) {
    ClassSummary summary;
    ReadTests(input, [&](const JournalTest& test) { summary.Add(test, key.get()); }, std::ref(warnings));
    out << QuestionSummaryCsv(summary, *key);
  } else {
    out << CsvHeader(key != nullptr);
    ReadTests(
        input,
        [&](const JournalTest& test) {
          // Without a key the row has no count of right answers; the header was given the same
          // choice, so the columns agree.
          out << (key ? CsvRow(test, RightAnswers(test, *key)) : CsvRow(test));
        },
        std::ref(warnings));
  }
  // Throws if the last write is lost, so 0 is returned only once the table has been delivered.
  out.Finish();
  warnings.Finish();
  return 0;
}

// The local date and time, as the page's heading gives them.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  // Room to spare: a text such as "23.12.2026, 20:01" takes 17 characters and the final zero.
  char text[32] = "";
  std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M", std::localtime(&now));
  return text;
}

[[noreturn]] void ThrowCannotWrite(const std::string& name, const Sys::Status& status) {
  throw FileError("не удалось записать страницу «" + name + "»: " + WriteFailure(name, status) + ". Файл не изменён.");
}

// The page, written in pieces: the summary needs the whole journal, so it is
// read twice, the second time only as far as the first got (a journal can
// grow while the page is written; what was added since is left out).
int Page(const Options& options) {
  const std::unique_ptr<AnswerKey> key = LoadKey(options.key);
  const std::string& name = *options.page;
  std::vector<ToolInput> inputs = {{options.journal, "журнал"}};
  if (options.key) inputs.push_back({*options.key, "файл вопросов"});
  // Runs before `page.Begin`, so a refused name is never opened for writing. The advice is a
  // complete command, with `--key` only if the user gave it.
  GuardOutput(name, FileKind::Page, inputs,
              "Страницу запишите в новый файл, например: proverka-report --html итоги.html" +
                  std::string(options.key ? " --key " + *options.key : "") + " " + options.journal);
  Sys::Replacement page;
  if (const Sys::Status s = page.Begin(name); !s.Ok()) ThrowCannotWrite(name, s);
  InputFile input(options.journal);
  Warnings warnings(options.journal);
  ClassSummary summary;
  // The byte count of this pass is the limit of the second one, so both cover the same stretch of
  // a journal that is still growing.
  const long long size = ReadTests(input, [&](const JournalTest& test) { summary.Add(test, key.get()); },
                                   std::ref(warnings));
  std::string buffer = ResultsPage::Start({options.journal, options.key.value_or(""), Now()}, summary, key.get());
  // Writes only when the buffer holds at least `atLeast` bytes: `kPageChunk` keeps the writes
  // large, and 0 sends whatever is left at the end.
  const auto drain = [&](std::size_t atLeast) {
    if (buffer.size() < atLeast) return;
    if (const Sys::Status s = page.Write(buffer); !s.Ok()) ThrowCannotWrite(name, s);
    buffer.clear();
  };
  long long rows = 0;
  const long long again = ReadTests(
      input,
      [&](const JournalTest& test) {
        ++rows;
        buffer += ResultsPage::Row(test, key.get());
        drain(kPageChunk);
      },
      [](const JournalWarning&) {}, size);
  // Fewer bytes than before mean the journal was cut short; another number of tests means it was
  // rewritten, and the rows would contradict the summary already in the buffer. Throwing here
  // comes before `Commit`, so the old page stays.
  if (again < size || rows != summary.Tests()) {
    throw FileError("журнал «" + options.journal + "» изменился, пока по нему писали страницу: " + name +
                    " не изменён. Запустите отчёт ещё раз.");
  }
  buffer += ResultsPage::End();
  drain(0);
  // Comes after the comparison and the last `drain`, so that only a complete page takes the name.
  if (const Sys::Status s = page.Commit(); !s.Ok()) ThrowCannotWrite(name, s);
  warnings.Finish();
  StandardOutput report;
  report << name << ": страница записана, тестов: " << std::to_string(rows) << ".\n";
  report.Finish();
  return 0;
}

}  // namespace

// Returns 0 when the work was done, and 2 for arguments that make no sense, help that could not be
// printed, or a FileError, whose message goes to stderr.
int main(int argc, char* argv[]) {
  const Sys::Utf8Console console;
  const std::optional<Options> options = Parse(Sys::Arguments(argc, argv));
  if (!options) {
    std::cerr << kHelp;
    return 2;
  }
  // Help that was asked for goes through `PrintHelp`, whose result sets the exit code; after a
  // mistake in the arguments the same text goes to stderr.
  if (options->help) return PrintHelp(kHelp) ? 0 : 2;
  try {
    return options->page ? Page(*options) : Table(*options);
  } catch (const FileError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}
