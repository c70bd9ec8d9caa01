#include "RecoveryCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <optional>
#include <string>
#include <vector>

namespace {

// The first line of every copy, then the file it is of, then (from the
// second version) the digest of the file as the work began on it, then the
// sixty fields, one a line, the key as its digit or empty.
constexpr std::string_view kFirstLine = "proverka-edit: несохранённые вопросы, 2";
constexpr std::string_view kFirstVersion = "proverka-edit: несохранённые вопросы, 1";
constexpr qint64 kLargest = 4 * 1024 * 1024;
const QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

// The file's digest as it is now; empty for none, or one too large to be questions.
QByteArray DigestOf(const QString& fileName) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kLargest) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
}

// A copy's questions, if it is a whole copy of `fileName`, and the digest its file had.
std::optional<QuestionSet> Parse(const QByteArray& bytes, const std::string& fileName, QByteArray& opened) {
  const std::vector<std::string_view> lines = Lines(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  constexpr std::size_t kFields = QuestionTable::kLinesPerBlock;
  const bool first = !lines.empty() && lines[0] == kFirstVersion;
  const std::size_t head = first ? 2 : 3;
  if (lines.size() != kFields + head || (!first && lines[0] != kFirstLine) || Unescaped(lines[1]) != fileName) {
    return std::nullopt;
  }
  opened = first ? QByteArray() : QByteArray(lines[2].data(), static_cast<qsizetype>(lines[2].size()));
  QuestionSet questions;
  for (std::size_t i = 0; i < kFields; ++i) {
    EditedQuestion& q = questions[i / QuestionTable::kFields];
    const std::string field = Unescaped(lines[i + head]);
    const std::size_t at = i % QuestionTable::kFields;
    if (at == 0) q.right = field.size() == 1 && field[0] >= '1' && field[0] <= '4' ? field[0] - '0' : 0;
    else if (at == 1) q.text = field;
    else q.options[at - 2] = field;
  }
  return questions;
}

QString LockOf(const QString& copy) { return copy + QStringLiteral(".lock"); }

}  // namespace

QString RecoveryCopy::Folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/proverka/recovery");
}

RecoveryCopy::RecoveryCopy(const QString& fileName)
    : fileName_(fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath()),
      key_(QString::fromLatin1(QCryptographicHash::hash(fileName_.toUtf8(), QCryptographicHash::Sha1).toHex())),
      opened_(DigestOf(fileName_)) {
  const QString instance = QString::number(QRandomGenerator::system()->generate64(), 16);
  path_ = Folder() + QStringLiteral("/") + key_ + QStringLiteral("-") + instance + QStringLiteral(".txt");
}

RecoveryCopy::~RecoveryCopy() = default;

Sys::Status RecoveryCopy::Keep(const QuestionSet& questions) {
  std::string text = std::string(kFirstLine) + "\n" + Escaped(fileName_.toStdString()) + "\n" +
                     (opened_.isEmpty() ? std::string("-") : opened_.toStdString()) + "\n";
  for (const EditedQuestion& q : questions) {
    text += (q.right == 0 ? std::string() : std::to_string(q.right)) + "\n" + Escaped(q.text) + "\n";
    for (const std::string& option : q.options) text += Escaped(option) + "\n";
  }
  // The copies hold answer keys: the folder and each copy are the user's alone.
  if (!QDir().mkpath(Folder())) return {Sys::Reason::FolderAccessDenied, 0};
  QFile::setPermissions(Folder(), kPrivate | QFileDevice::ExeOwner);
  if (!lock_) {
    lock_ = std::make_unique<QLockFile>(LockOf(path_));
    lock_->setStaleLockTime(0);  // held as long as this editor runs, however long
    if (!lock_->tryLock(0)) {
      lock_.reset();
      return {Sys::Reason::FolderAccessDenied, 0};
    }
  }
  const Sys::Status status = Sys::ReplaceWhole(path_.toStdString(), text);
  if (status.Ok()) QFile::setPermissions(path_, kPrivate);
  return status;
}

void RecoveryCopy::Remove() {
  QFile::remove(path_);
  lock_.reset();
}

std::vector<RecoveryCopy::LeftBehind> RecoveryCopy::Left() {
  const QDir folder(Folder());
  QFileInfoList copies = folder.entryInfoList({key_ + QStringLiteral("*.txt")}, QDir::Files, QDir::Time);
  std::vector<LeftBehind> left;
  const QByteArray now = DigestOf(fileName_);
  for (const QFileInfo& found : copies) {
    const QString path = found.absoluteFilePath();
    if (path == QFileInfo(path_).absoluteFilePath() || found.size() > kLargest) continue;
    // Held by an editor still running: its work, not left behind.
    auto lock = std::make_unique<QLockFile>(LockOf(path));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) continue;
    QFile file(path);
    QByteArray opened;
    if (!file.open(QIODevice::ReadOnly)) continue;
    const std::optional<QuestionSet> questions = Parse(file.readAll(), fileName_.toStdString(), opened);
    if (!questions) continue;
    left.push_back({path, *questions, !fileName_.isEmpty() && opened != now});
    offering_[path] = std::move(lock);
  }
  return left;
}

void RecoveryCopy::Settle(const LeftBehind& copy) {
  QFile::remove(copy.path);
  offering_.erase(copy.path);  // and its lock with it
}
