#include "QuestionFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Cp1251.h"
#include "FileDescriptor.h"
#include "FileError.h"
#include "LineReader.h"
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

// Why a block came up short, where the lines it did read show it.
std::string LikelyCause(const std::array<std::string, kLinesPerBlock>& block, int linesInBlock) {
  for (int i = 0; i < linesInBlock; ++i) {
    if (block[i].find('\n') != std::string::npos) {
      return " Похоже, строки в файле разделены только символом LF (так сохраняют файлы редакторы "
             "Linux и macOS). Сохраните файл с концами строк CR LF, как в Windows.";
    }
  }
  if (linesInBlock == 1 && block[0].empty()) return " В конце файла лишняя пустая строка: удалите её.";
  return "";
}

[[noreturn]] void ThrowLinesRanOut(const std::string& fileName, long long linesFound,
                                   const std::array<std::string, kLinesPerBlock>& block, int linesInBlock) {
  throw FileError("Файл вопросов " + Where(fileName) + " прочитан не до конца: в нём " +
                  CountWithNoun(linesFound, "строка", "строки", "строк") +
                  ", а число строк должно быть кратно 60 (10 вопросов по 6 строк: номер верного "
                  "ответа, вопрос и четыре варианта ответа)." +
                  LikelyCause(block, linesInBlock));
}

}  // namespace

const std::string& QuestionTable::Field(int record, int field) const {
  return fields_.at(static_cast<std::size_t>((record - 1) * kFields + (field - 1)));
}

std::string& QuestionTable::Field(int record, int field) {
  return fields_.at(static_cast<std::size_t>((record - 1) * kFields + (field - 1)));
}

QuestionTable LoadQuestions(const std::string& fileName) {
  const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) ThrowCannotOpen(fileName, errno);
  LineReader reader(file.Get(), "Не удалось прочитать файл вопросов " + Where(fileName));

  // Lines stay raw until the last block is known, so earlier blocks cost no decoding.
  std::array<std::string, kLinesPerBlock> block;
  long long linesFound = 0;
  while (!reader.AtEnd()) {
    for (int i = 0; i < kLinesPerBlock; ++i) {
      if (!reader.ReadLine(block[i])) ThrowLinesRanOut(fileName, linesFound, block, i);
      ++linesFound;
    }
  }

  QuestionTable table;
  for (int record = 1; record <= QuestionTable::kRecords; ++record) {
    for (int field = 1; field <= QuestionTable::kFields; ++field) {
      table.Field(record, field) = Cp1251::Decode(block[(record - 1) * QuestionTable::kFields + (field - 1)]);
    }
  }
  return table;
}
