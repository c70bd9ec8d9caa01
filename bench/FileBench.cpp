// LoadQuestions against a floor that only opens, reads and closes the same
// file and counts its CRs; one answer click through a fake surface; an
// answer's journal line with its index record against the line alone, as it
// was written before there was an index, and against the least a second
// flushed file costs; a bank's worst case (and, in OfficeBench.cpp, a
// document's and a workbook's); a look of the
// lesson's following on a small journal and on a large one; and how much
// peak memory a very large question file adds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ClassFolderStream.h"
#include "FakeSurface.h"
#include "Form1.h"
#include "JournalFormat.h"
#include "KeeperSession.h"
#include "LessonFollow.h"
#include "LocalSession.h"
#include "QuestionBank.h"
#include "QuestionDocument.h"
#include "QuestionFile.h"
#include "ResultsJournal.h"
#include "RunIndex.h"
#include "SystemFile.h"
#include "TempFolder.h"

namespace {

constexpr std::size_t kLargeBytes = 64u << 20;

std::string LargeFile() { return "large-vopros.txt"; }

// The sample's block repeated until the file reaches about 64 MiB, written a
// block at a time so that making it does not raise the peak memory measured.
void WriteLargeFile() {
  const std::string block = ReadFile(SAMPLE_QUESTIONS);
  std::ofstream out(LargeFile(), std::ios::binary | std::ios::trunc);
  for (std::size_t written = 0; written < kLargeBytes; written += block.size()) out << block;
}

long CountCrs(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  std::array<char, 64 * 1024> buffer;
  long crs = 0;
  for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    crs += std::count(buffer.data(), buffer.data() + got, '\r');
  }
  ::close(fd);
  return crs;
}

void BM_Load(benchmark::State& state, const std::string& name) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadQuestions(name));
}

// Opening a file in the editor, which reads it whole; a file that loads as
// it is never needs the window's measuring.
void BM_OpenInEditor(benchmark::State& state, const std::string& name) {
  Sys::Snapshot snapshot;
  for (auto _ : state) {
    benchmark::DoNotOptimize(OpenQuestionFile(name, [](int, const std::string&) { return true; }, snapshot));
  }
}

void BM_CountCrs(benchmark::State& state, const std::string& name) {
  for (auto _ : state) benchmark::DoNotOptimize(CountCrs(name));
}

void BM_AnswerClick(benchmark::State& state) {
  WriteFile("vopros.txt", ReadFile(SAMPLE_QUESTIONS));
  FakeSurface surface;
  Form1 form(surface);
  form.Form_Load();
  surface.repeatReplies.assign(1u << 20, kReplyOk);
  for (auto _ : state) form.Label5_Click();
}

// The same clicks through the keeper of a protected folder, run here as
// this user: each a message to it and its captions back, over the socket.
void BM_AnswerClickThroughKeeper(benchmark::State& state) {
  WriteFile("vopros.txt", ReadFile(SAMPLE_QUESTIONS));
  FakeSurface surface;
  surface.repeatReplies.assign(1u << 20, kReplyOk);
  KeeperSession session(surface, KEEPER, Sys::CurrentFolder());
  session.Load();
  for (auto _ : state) session.Click(3);
}

// A test begun, up to its first question on screen, the name typed at once:
// in this process, or with the keeper started for it first.
void BM_TestStart(benchmark::State& state, bool keeper) {
  WriteFile("vopros.txt", ReadFile(SAMPLE_QUESTIONS));
  FakeSurface surface;
  surface.name = "Иванова";
  for (auto _ : state) {
    std::unique_ptr<TestSession> session;
    if (keeper) session = std::make_unique<KeeperSession>(surface, KEEPER, Sys::CurrentFolder());
    else session = std::make_unique<LocalSession>(surface);
    session->Load();
  }
}

// Opens `name` for appending, takes its lock if asked, and writes `line`
// after a look at the file's last two bytes, as the journal was appended to
// before the index.
bool OpenAndWrite(const char* name, const std::string& line, bool lock, Sys::File& file) {
  bool taken = false;
  Sys::Snapshot now;
  char tail[2];
  std::size_t got = 0;
  return Sys::File::OpenForAppending(name, file).Ok() && (!lock || file.TryLock(taken).Ok()) && file.Take(now).Ok() &&
         (now.size < 2 || file.ReadAt(now.size - 2, tail, 2, got).Ok()) && file.Write(line).Ok();
}

bool FlushAndClose(Sys::File& file) { return file.Flush().Ok() && file.Close().Ok(); }

const std::string kAnswerLine = " 3      3\r\n";

// One answer line as the journal took it before the index: opened, locked,
// its last two bytes read, the line written and flushed, closed.
void BM_JournalLineAlone(benchmark::State& state) {
  for (auto _ : state) {
    Sys::File file;
    if (!OpenAndWrite("alone.txt", kAnswerLine, true, file) || !FlushAndClose(file)) {
      state.SkipWithError("the journal line could not be written");
      return;
    }
  }
}

// The floor of any record kept beside the line and flushed with it: the same
// append, and a second file opened, written and flushed the same way, with
// nothing of the index's own work (its checks, its record made).
void BM_TwoLinesBare(benchmark::State& state) {
  const std::string record = "A 0123456789abcdef 3479 11 0123456789abcdef 01234567\n";
  for (auto _ : state) {
    Sys::File journal;
    Sys::File index;
    if (!OpenAndWrite("bare.txt", kAnswerLine, true, journal) || !OpenAndWrite("bare.idx", record, false, index)) {
      state.SkipWithError("the two lines could not be written");
      return;
    }
    index.StartFlush();
    if (!FlushAndClose(journal) || !FlushAndClose(index)) {
      state.SkipWithError("the two lines could not be flushed");
      return;
    }
  }
}

void BM_JournalLineWithIndex(benchmark::State& state) {
  ResultsJournal::WriteHeader("Анна");
  for (auto _ : state) ResultsJournal::WriteAnswer(3, "3");
}

// One GIFT question of 4 MiB of wrong answers and no right one: each answer
// once looked for the next = to the block's end.
void BM_GiftManyAnswers(benchmark::State& state) {
  std::string bank = "Вопрос? {";
  while (bank.size() < (4u << 20)) bank += "~неверный ответ ";
  bank += "}\n";
  for (auto _ : state) benchmark::DoNotOptimize(ReadBank(bank, BankFormat::Gift));
}

// A question whose HTML holds many scripts: each script's end was once
// looked for in a lower-case copy of all the rest of the question.
void BM_GiftManyScripts(benchmark::State& state) {
  std::string bank = "Вопрос ";
  while (bank.size() < (4u << 20)) bank += "<script>x</script>";
  bank += "? {=да ~нет ~может быть ~не знаю}\n";
  for (auto _ : state) benchmark::DoNotOptimize(ReadBank(bank, BankFormat::Gift));
}

// A class folder grown an operation at a time, as the program appends it: a
// student starts, answers ten questions and finishes, then the next.
class GrowingFolder {
 public:
  explicit GrowingFolder(const std::string& name) : files_(name + ".txt", name + ".idx") {}

  void Next() {
    if (step_ == 0) {
      ++run_;
      files_.Write(run_, RunIndex::Operation::Header, JournalFormat::HeaderBytes(), "Ученик");
    } else if (step_ <= 10) {
      files_.Write(run_, RunIndex::Operation::Answer, JournalFormat::AnswerLine(step_, "2"));
    } else {
      files_.Write(run_, RunIndex::Operation::Final, JournalFormat::FinalLines("Ученик", 2));
    }
    step_ = (step_ + 1) % 12;
  }

  void Flush() { files_.Flush(); }
  long long Size() const { return files_.Size(); }

 private:
  ClassFolderStream files_;
  std::uint64_t run_ = 0x9e3779b97f4a7c15ULL;
  int step_ = 0;
};

// A folder of a given size with a teacher following it, caught up; made
// once, and kept for every repetition, as a lesson keeps its follower.
struct FollowedFolder {
  explicit FollowedFolder(long long mebibytes)
      : name("lesson-" + std::to_string(mebibytes)), folder(name),
        follower(name + ".txt", [this](const LessonEvent&) { ++events; }, [](const std::string&) {}) {
    while (folder.Size() < mebibytes << 20) folder.Next();
    folder.Flush();
    while (!follower.Look()) {
    }
  }

  std::string name;
  GrowingFolder folder;
  long long events = 0;
  LessonFollower follower;
};

FollowedFolder& Followed(long long mebibytes) {
  static std::map<long long, std::unique_ptr<FollowedFolder>> made;
  std::unique_ptr<FollowedFolder>& folder = made[mebibytes];
  if (!folder) folder = std::make_unique<FollowedFolder>(mebibytes);
  return *folder;
}

// One look, with an operation appended before it: the look tells the one
// appended before the last. Its cost must not depend on how long the
// journal already is.
void BM_LessonLook(benchmark::State& state, long long mebibytes) {
  FollowedFolder& followed = Followed(mebibytes);
  const long long before = followed.events;
  for (auto _ : state) {
    state.PauseTiming();
    followed.folder.Next();
    followed.folder.Flush();
    state.ResumeTiming();
    followed.follower.Look();
  }
  if (followed.events - before + 1 < static_cast<long long>(state.iterations())) state.SkipWithError("a look told no event");
}

long PeakResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Collects the real time of each benchmark, the median where it was repeated,
// for the ratios printed last.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name.empty() || run.aggregate_name == "median") times[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  TempFolder folder;
  WriteLargeFile();

  // Peak memory first, before the benchmarks' own allocations blur it.
  LoadQuestions(SAMPLE_QUESTIONS);
  const long sampleKiB = PeakResidentKiB();
  LoadQuestions(LargeFile());
  const long largeKiB = PeakResidentKiB();

  benchmark::RegisterBenchmark("LoadQuestions/sample", BM_Load, std::string(SAMPLE_QUESTIONS));
  benchmark::RegisterBenchmark("CountCrs/sample", BM_CountCrs, std::string(SAMPLE_QUESTIONS));
  benchmark::RegisterBenchmark("LoadQuestions/64MiB", BM_Load, LargeFile())->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CountCrs/64MiB", BM_CountCrs, LargeFile())->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OpenInEditor/64MiB", BM_OpenInEditor, LargeFile())->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AnswerClick", BM_AnswerClick)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("AnswerClick/through the keeper", BM_AnswerClickThroughKeeper)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TestStart/in the window", BM_TestStart, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TestStart/through the keeper", BM_TestStart, true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("JournalLine/alone", BM_JournalLineAlone)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("JournalLine/with index", BM_JournalLineWithIndex)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("JournalLine/two files bare", BM_TwoLinesBare)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ReadBank/GIFT 4 MiB of ~ answers", BM_GiftManyAnswers)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ReadBank/GIFT 4 MiB of scripts", BM_GiftManyScripts)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LessonLook/1 MiB journal", BM_LessonLook, 1)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LessonLook/256 MiB journal", BM_LessonLook, 256)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto ratio = [&](const char* load, const char* floor) {
    return reporter.times.count(load) && reporter.times.count(floor) ? reporter.times[load] / reporter.times[floor] : 0.0;
  };
  std::printf("\nLoadQuestions / floor, sample file: %.2f (target at most 2)\n", ratio("LoadQuestions/sample", "CountCrs/sample"));
  std::printf("LoadQuestions / floor, 64 MiB file: %.2f (target at most 1.5)\n", ratio("LoadQuestions/64MiB", "CountCrs/64MiB"));
  std::printf("Editor's open / LoadQuestions, 64 MiB file: %.2f (target at most 1.5)\n",
              ratio("OpenInEditor/64MiB", "LoadQuestions/64MiB"));
  std::printf("Answer line with its index record / the line alone: %.2f\n", ratio("JournalLine/with index", "JournalLine/alone"));
  std::printf("A 4 MB Word document read / its XML inflated: %.2f (target at most 6)\n", ratio("ReadBank/Word 4 MB", "Inflate/Word 4 MB"));
  std::printf("A 4 MB workbook read / its XML inflated: %.2f (target at most 6)\n", ratio("ReadBank/Excel 4 MB", "Inflate/Excel 4 MB"));
  // The click as it was is the click now with each append as it was in place
  // of each append now: the rest of its work is the same either way. Ten
  // clicks append ten answers and one final (a repeat writes no header).
  constexpr double kAppendsPerClick = 1.1;
  const auto& t = reporter.times;
  if (t.count("AnswerClick") && t.count("JournalLine/with index") && t.count("JournalLine/alone")) {
    const double before =
        t.at("AnswerClick") - kAppendsPerClick * (t.at("JournalLine/with index") - t.at("JournalLine/alone"));
    std::printf("Answer click with the index / the click with the journal alone: %.2f (target at most 1.5)\n",
                t.at("AnswerClick") / before);
    if (t.count("JournalLine/two files bare")) {
      const double floor = before + kAppendsPerClick * (t.at("JournalLine/two files bare") - t.at("JournalLine/alone"));
      std::printf("The same click with two bare flushed appends in place of each append / the click with the journal "
                  "alone: %.2f (the floor of the ratio above on this disk)\n", floor / before);
    }
  }
  std::printf("Answer click through the keeper / in the window: %.2f\n", ratio("AnswerClick/through the keeper", "AnswerClick"));
  if (t.count("TestStart/through the keeper") && t.count("TestStart/in the window")) {
    std::printf("A test's start through the keeper, its process started for it, adds %.2f ms\n",
                (t.at("TestStart/through the keeper") - t.at("TestStart/in the window")) / 1000.0);
  }
  std::printf("A look of the lesson, 256 MiB journal / 1 MiB journal: %.2f (target at most 1.5)\n",
              ratio("LessonLook/256 MiB journal", "LessonLook/1 MiB journal"));
  std::printf("Peak resident memory: %ld KiB after the sample, %ld KiB after the 64 MiB file: +%ld KiB (target at most 2048)\n",
              sampleKiB, largeKiB, largeKiB - sampleKiB);
  return 0;
}
