#include "QuestionFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "BlockReader.h"
#include "Cp1251.h"
#include "FileDescriptor.h"
#include "FileError.h"
#include "RussianPlural.h"

namespace {

constexpr int kLinesPerBlock = QuestionTable::kRecords * QuestionTable::kFields;

std::string Where(const std::string& fileName) {
  return "«" + fileName + "» в папке «" + CurrentFolder() + "»";
}

[[noreturn]] void ThrowCannotOpen(const std::string& fileName, int err) {
  if (err == ENOENT) {
    throw FileError("Не найден файл вопросов " + Where(fileName) +
                    ". Положите файл с вопросами в эту папку и запустите программу снова.");
  }
  throw FileError("Не удалось открыть файл вопросов " + Where(fileName) + ": " + SystemReason(err) + ".");
}

[[noreturn]] void ThrowCannotRead(const std::string& fileName, int err) {
  throw FileError("Не удалось прочитать файл вопросов " + Where(fileName) + ": " + SystemReason(err) + ".");
}

// Why the last block came up short, where its lines show it.
std::string LikelyCause(const std::vector<std::string_view>& lines) {
  for (const std::string_view line : lines) {
    if (line.find('\n') != std::string_view::npos) {
      return " Похоже, строки в файле разделены только символом LF (так сохраняют файлы редакторы "
             "Linux и macOS). Сохраните файл с концами строк CR LF, как в Windows.";
    }
  }
  if (lines.size() == 1 && lines.front().empty()) return " В конце файла лишняя пустая строка: удалите её.";
  return "";
}

[[noreturn]] void ThrowLinesRanOut(const std::string& fileName, long long linesFound,
                                   const std::vector<std::string_view>& lastLines) {
  throw FileError("Файл вопросов " + Where(fileName) + " прочитан не до конца: в нём " +
                  CountWithNoun(linesFound, "строка", "строки", "строк") +
                  ", а число строк должно быть кратно 60 (10 вопросов по 6 строк: номер верного "
                  "ответа, вопрос и четыре варианта ответа)." +
                  LikelyCause(lastLines));
}

void ReadAll(const std::string& fileName, int fd, BlockReader& blocks) {
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got > 0) {
      blocks.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    } else if (got == 0) {
      return;
    } else if (errno != EINTR) {
      ThrowCannotRead(fileName, errno);
    }
  }
}

QuestionTable TableOf(const std::vector<std::string_view>& lines) {
  QuestionTable table;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    table.Field(static_cast<int>(i) / QuestionTable::kFields + 1, static_cast<int>(i) % QuestionTable::kFields + 1) =
        Cp1251::Decode(lines[i]);
  }
  return table;
}

}  // namespace

const std::string& QuestionTable::Field(int record, int field) const {
  return fields_.at(static_cast<std::size_t>((record - 1) * kFields + (field - 1)));
}

std::string& QuestionTable::Field(int record, int field) {
  return fields_.at(static_cast<std::size_t>((record - 1) * kFields + (field - 1)));
}

QuestionTable LoadQuestions(const std::string& fileName) {
  BlockReader blocks(kLinesPerBlock);
  {
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) ThrowCannotOpen(fileName, errno);
    ReadAll(fileName, file.Get(), blocks);
  }
  if (blocks.Rest().empty()) return TableOf(SplitLines(blocks.LastBlock()));
  // The last block's sixtieth line may lack its terminator; any other shortfall is an error.
  const std::vector<std::string_view> rest = SplitLines(blocks.Rest());
  if (rest.size() == static_cast<std::size_t>(kLinesPerBlock)) return TableOf(rest);
  ThrowLinesRanOut(fileName, blocks.CompleteBlocks() * kLinesPerBlock + static_cast<long long>(rest.size()), rest);
}
