#include "QuestionFile.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "Cp1251.h"
#include "FileError.h"
#include "RussianPlural.h"
#include "SystemFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a load waits for a save in progress to finish.
constexpr auto kSettleTime = std::chrono::milliseconds(1000);

// How long it waits before looking again: 1 to 9 ms, at random. A fixed pause
// could keep falling in step with a program that saves at a steady rate, and
// find the file mid-save every time.
std::chrono::microseconds RetryPause() {
  thread_local std::minstd_rand random(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  return std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 9000)(random));
}

std::string Where(const std::string& fileName) {
  return "«" + fileName + "» в папке «" + CurrentFolder() + "»";
}

[[noreturn]] void ThrowCannotOpen(const std::string& fileName, const Sys::Status& status) {
  if (status.reason == Sys::Reason::NotFound) throw FileError(MissingQuestionFile(fileName));
  throw FileError("Не удалось открыть файл вопросов " + Where(fileName) + ": " + SystemReason(status) + ".");
}

[[noreturn]] void ThrowCannotRead(const std::string& fileName, const Sys::Status& status) {
  throw FileError("Не удалось прочитать файл вопросов " + Where(fileName) + ": " + SystemReason(status) + ".");
}

// The lines as a person counts them, counting LF too, if the unfinished
// block's `lines` have an LF in them: a file saved with Linux or macOS line ends.
std::optional<long long> LinesCountingLf(const QuestionReader& reader, const std::vector<std::string_view>& lines) {
  long long lineFeeds = 0;
  for (const std::string_view line : lines) lineFeeds += std::count(line.begin(), line.end(), '\n');
  if (lineFeeds == 0) return std::nullopt;
  // A file that ends in LF has no line after it.
  return reader.LineCount() + lineFeeds - (lines.back().ends_with('\n') ? 1 : 0);
}

// The table, or the error that the file as read does not give one: what is
// wrong first, then what to do.
QuestionTable TableOrThrow(const QuestionReader& reader, const std::string& fileName) {
  if (reader.TooLarge()) {
    throw FileError("Файл вопросов " + Where(fileName) +
                    " не похож на файл вопросов: в нём строка или 60 строк подряд длиннее 1 МБ, а десять вопросов "
                    "с вариантами ответов занимают несколько килобайт. Проверьте, что это тот файл.");
  }
  if (reader.Loads()) return reader.Table();
  const std::vector<std::string_view> lines = reader.UnfinishedLines();
  if (const std::optional<long long> counted = LinesCountingLf(reader, lines)) {
    throw FileError("Файл вопросов " + Where(fileName) +
                    " сохранён с концами строк LF, как их пишут редакторы Linux и macOS, а программа ждёт концы "
                    "строк Windows (CR LF) и видит в нём " + CountWithNoun(reader.LineCount(), "строку", "строки", "строк") +
                    ", хотя строк в нём " + std::to_string(*counted) +
                    ". Откройте его в «Редакторе вопросов» и сохраните: редактор запишет концы строк Windows. Или "
                    "перекодируйте его командой proverka-check --convert " + fileName + " новый.txt и положите "
                    "новый файл на место прежнего.");
  }
  const bool emptyLast = lines.size() == 1 && lines.front().empty();
  throw FileError("Файл вопросов " + Where(fileName) + " прочитан не до конца: в нём " +
                  CountWithNoun(reader.LineCount(), "строка", "строки", "строк") +
                  ", а число строк должно быть кратно 60 (10 вопросов по 6 строк: номер верного "
                  "ответа, вопрос и четыре варианта ответа)." +
                  (emptyLast ? " В конце файла лишняя пустая строка: удалите её." : ""));
}

QuestionTable TableOf(const std::vector<std::string_view>& lines) {
  QuestionTable table;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    table.Field(static_cast<int>(i) / QuestionTable::kFields + 1, static_cast<int>(i) % QuestionTable::kFields + 1) =
        Cp1251::Decode(lines[i]);
  }
  return table;
}

struct Reading {
  QuestionReader reader;
  bool settled = false;  // nothing was written to the file while it was read
  bool missing = false;  // there was no file, and that may pass
};

// One pass over the file as it is now.
Reading ReadOnce(const std::string& fileName, WhenMissing whenMissing) {
  Sys::File file;
  Sys::Snapshot before;
  Reading reading;
  if (const Sys::Status s = Sys::File::OpenForReading(fileName, file, &before); !s.Ok()) {
    reading.missing = s.reason == Sys::Reason::NotFound && whenMissing == WhenMissing::WaitLikeASave;
    if (reading.missing) return reading;
    ThrowCannotOpen(fileName, s);
  }
  long long total = 0;
  const auto feed = [&reading](std::string_view chunk) { return reading.reader.Feed(chunk); };
  if (const Sys::Status s = Sys::ReadChunks(file, feed, total); !s.Ok()) ThrowCannotRead(fileName, s);
  if (reading.reader.TooLarge()) return reading;
  Sys::Snapshot after;
  if (const Sys::Status s = file.Take(after); !s.Ok()) ThrowCannotRead(fileName, s);
  reading.settled = before == after && total == after.size;
  return reading;
}

}  // namespace

std::string MissingQuestionFile(const std::string& fileName) {
  return "Не найден файл вопросов " + Where(fileName) +
         ". Положите файл вопросов в эту папку и запустите программу снова. Образец файла вопросов: " +
         kSampleQuestions + "; свой файл можно проверить командой proverka-check.";
}

const std::string& QuestionTable::Field(int record, int field) const {
  return fields_.at(static_cast<std::size_t>((record - 1) * kFields + (field - 1)));
}

std::string& QuestionTable::Field(int record, int field) {
  return fields_.at(static_cast<std::size_t>((record - 1) * kFields + (field - 1)));
}

QuestionReader::QuestionReader() : blocks_(QuestionTable::kLinesPerBlock, kMaxBlockBytes) {}

bool QuestionReader::Feed(std::string_view chunk) {
  fed_ = fed_ || !chunk.empty();
  return blocks_.Feed(chunk);
}

bool QuestionReader::Loads() const {
  if (TooLarge()) return false;
  return blocks_.Rest().empty() || blocks_.LinesInRest() == QuestionTable::kLinesPerBlock;
}

QuestionTable QuestionReader::Table() const {
  // The last block's sixtieth line may lack its terminator, and then it is all in the rest.
  return TableOf(SplitLines(blocks_.Rest().empty() ? blocks_.LastBlock() : blocks_.Rest()));
}

long long QuestionReader::LineCount() const {
  return blocks_.CompleteBlocks() * QuestionTable::kLinesPerBlock + blocks_.LinesInRest();
}

std::vector<std::string_view> QuestionReader::UnfinishedLines() const { return SplitLines(blocks_.Rest()); }

QuestionTable LoadQuestions(const std::string& fileName, WhenMissing whenMissing) {
  const Clock::time_point giveUp = Clock::now() + kSettleTime;
  for (;;) {
    const Reading reading = ReadOnce(fileName, whenMissing);
    const QuestionReader& reader = reading.reader;
    // What a save in progress looks like: an empty or ragged file, or one that changed under the reading.
    const bool maybeMidSave = !reading.settled || !reader.Loads() || reader.Empty();
    if (!reading.missing && (reader.TooLarge() || !maybeMidSave)) return TableOrThrow(reader, fileName);
    if (Clock::now() >= giveUp) {
      if (reading.missing) throw FileError(MissingQuestionFile(fileName));
      if (!reading.settled) {
        throw FileError("Файл вопросов " + Where(fileName) +
                        " всё время меняется, пока программа его читает. Дождитесь, когда его закончат "
                        "сохранять, и запустите программу снова.");
      }
      return TableOrThrow(reader, fileName);
    }
    std::this_thread::sleep_for(RetryPause());
  }
}

QuestionTable LoadQuestionBytes(std::string_view bytes, const std::string& fileName) {
  QuestionReader reader;
  reader.Feed(bytes);
  return TableOrThrow(reader, fileName);
}

const char* const kSampleQuestions = PROVERKA_SAMPLE_QUESTIONS;
