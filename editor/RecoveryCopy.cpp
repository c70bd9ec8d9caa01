#include "RecoveryCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "SystemFile.h"

namespace {

// The first line of every copy, then the file it is of, then the sixty
// fields, one a line, the key as its digit or empty.
constexpr std::string_view kFirstLine = "proverka-edit: несохранённые вопросы, 1";

// A field on one line: a line break the file's own lines may hold (a lone
// LF is text in a question file) written as \n, and the backslash doubled.
std::string Escaped(const std::string& field) {
  std::string out;
  for (const char c : field) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string Unescaped(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    const char next = line[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

QString RecoveryCopy::Folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/proverka/recovery");
}

RecoveryCopy::RecoveryCopy(const QString& fileName)
    : fileName_(fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath()) {
  const QByteArray key = QCryptographicHash::hash(fileName_.toUtf8(), QCryptographicHash::Sha1).toHex();
  path_ = Folder() + QStringLiteral("/") + QString::fromLatin1(key) + QStringLiteral(".txt");
}

void RecoveryCopy::Keep(const QuestionSet& questions) const {
  std::string text = std::string(kFirstLine) + "\n" + Escaped(fileName_.toStdString()) + "\n";
  for (const EditedQuestion& q : questions) {
    text += (q.right == 0 ? std::string() : std::to_string(q.right)) + "\n" + Escaped(q.text) + "\n";
    for (const std::string& option : q.options) text += Escaped(option) + "\n";
  }
  // The copies hold answer keys: the folder is the user's alone.
  if (!QDir().mkpath(Folder())) return;
  QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  Sys::ReplaceWhole(path_.toStdString(), text);
}

std::optional<QuestionSet> RecoveryCopy::Find() const {
  QFile file(path_);
  constexpr qint64 kLargest = 4 * 1024 * 1024;
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLargest) return std::nullopt;
  const QByteArray bytes = file.readAll();
  const std::vector<std::string_view> lines = Lines(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  constexpr std::size_t kFields = QuestionTable::kLinesPerBlock;
  if (lines.size() != kFields + 2 || lines[0] != kFirstLine || Unescaped(lines[1]) != fileName_.toStdString()) {
    return std::nullopt;
  }
  QuestionSet questions;
  for (std::size_t i = 0; i < kFields; ++i) {
    EditedQuestion& q = questions[i / QuestionTable::kFields];
    const std::string field = Unescaped(lines[i + 2]);
    const std::size_t at = i % QuestionTable::kFields;
    if (at == 0) q.right = field.size() == 1 && field[0] >= '1' && field[0] <= '4' ? field[0] - '0' : 0;
    else if (at == 1) q.text = field;
    else q.options[at - 2] = field;
  }
  return questions;
}

void RecoveryCopy::Remove() const { QFile::remove(path_); }
