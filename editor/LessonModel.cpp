/*
 * Turns the events of a followed journal into table rows. Take and TakeUnderWay write to rows_ at
 * once but only mark the order stale; the next Tick calls Reorder, which rebuilds order_, the
 * indexes into rows_ that are shown. The view, the counts and Shows go through order_, so a Tick
 * has to follow a batch of events before any of them is used. Times are compared with now_, which
 * moves only when a caller passes in a new time, so all callers must use the same clock.
 */
#include "LessonModel.h"

#include <QColor>
#include <algorithm>
#include <tuple>

#include "EditorColours.h"

namespace {

constexpr qint64 kSilentMs = 5 * 60 * 1000;

// A lesson of a few classes at once is a few hundred rows; a journal that
// makes more (a script, a test of years) keeps the newest.
constexpr std::size_t kMaxRows = 2000;

// In the order of the Column enum, since headerData indexes this by section: a new column needs an
// entry in both.
const char* const kHeaders[] = {"№", "Ученик", "Отвечено", "Верно", "Последний ответ", "Оценка"};

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Divisions round down: 9999 ms is still "только что", 59 s is shown in seconds, and 119 s reads
// as 1 minute.
QString Since(qint64 ms) {
  const qint64 seconds = ms / 1000;
  if (seconds < 10) return QString::fromUtf8("только что");
  if (seconds < 60) return QString::fromUtf8("%1 с назад").arg(seconds);
  return QString::fromUtf8("%1 мин назад").arg(seconds / 60);
}

}  // namespace

LessonModel::LessonModel(const AnswerKey* key, QObject* parent) : QAbstractTableModel(parent), key_(key) {}

void LessonModel::SetKey(const AnswerKey* key) {
  key_ = key;
  // An empty table has no valid corner indexes to signal, hence the check here and in the other
  // emits.
  if (!order_.empty()) emit dataChanged(index(0, kRight), index(rowCount() - 1, kRight));
}

// Finds the test's row by run and number together, or adds an empty one for the caller to fill.
// The reference holds only until the next call, which may erase or reallocate.
LessonModel::Row& LessonModel::RowOf(const LessonTest& test) {
  const auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const Row& row) { return row.test.run == test.run && row.test.test == test.test; });
  if (found != rows_.end()) return *found;
  if (rows_.size() >= kMaxRows) {
    // The row seen first goes, whatever its state. Later rows shift down by one, so order_ no
    // longer matches until Reorder; both callers mark it stale.
    rows_.erase(rows_.begin());
    ++dropped_;
  }
  return rows_.emplace_back();
}

void LessonModel::Take(const LessonEvent& event, qint64 now) {
  Row& row = RowOf(event.test);
  row.test = event.test;
  if (roll_ != nullptr) row.listed = roll_->Saw(row.test.name);
  // underWay is left as it was: a test already running when the window opened stays subject to
  // ShowUnderWay even after it sends an event.
  row.last = now;
  now_ = now;
  unordered_ = true;
}

void LessonModel::TakeUnderWay(const LessonTest& test, qint64 now) {
  Row& row = RowOf(test);
  row.test = test;
  if (roll_ != nullptr) row.listed = roll_->Saw(row.test.name);
  row.underWay = true;
  // last stays -1 in a new row, so the silence is measured from this moment and the cell says the
  // last answer came before the window opened.
  row.since = now;
  now_ = now;
  unordered_ = true;
}

void LessonModel::ShowUnderWay(bool shown) {
  showUnderWay_ = shown;
  Reorder();
}

void LessonModel::Clear() {
  rows_.clear();
  if (roll_ != nullptr) roll_->Forget();
  dropped_ = 0;
  Reorder();
}

void LessonModel::Tick(qint64 now) {
  now_ = now;
  // Reorder signals every column or resets the model, so nothing more needs emitting after it.
  if (unordered_) return Reorder();
  if (!order_.empty()) emit dataChanged(index(0, kLast), index(static_cast<int>(order_.size()) - 1, kLast));
}

// The table is made again whole: a lesson's rows are few, and a screen
// reader is told the table changed rather than a row moved.
void LessonModel::Reorder() {
  unordered_ = false;
  std::vector<int> order;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (showUnderWay_ || !rows_[i].underWay) order.push_back(static_cast<int>(i));
  }
  // Under way first; each part in the order the journal started them.
  std::sort(order.begin(), order.end(), [this](int a, int b) {
    const LessonTest& x = rows_[static_cast<std::size_t>(a)].test;
    const LessonTest& y = rows_[static_cast<std::size_t>(b)].test;
    const bool xDone = rows_[static_cast<std::size_t>(a)].Done();
    const bool yDone = rows_[static_cast<std::size_t>(b)].Done();
    return std::tie(xDone, x.run, x.test) < std::tie(yDone, y.run, y.test);
  });
  // An unchanged order avoids a reset, which would drop the view's selection. All columns are
  // signalled because the cells may differ, and after an erase the same index can stand for
  // another test.
  if (order == order_) {
    if (!order_.empty()) emit dataChanged(index(0, 0), index(static_cast<int>(order_.size()) - 1, kColumns - 1));
    return;
  }
  beginResetModel();
  order_ = std::move(order);
  endResetModel();
}

// Searches the rows shown, not rows_, so hidden tests also stay out of the results LessonWindow
// saves with this as its filter.
bool LessonModel::Shows(long run, long test) const {
  return std::any_of(order_.begin(), order_.end(), [&](int i) {
    return rows_[static_cast<std::size_t>(i)].test.run == run && rows_[static_cast<std::size_t>(i)].test.test == test;
  });
}

int LessonModel::Finished() const {
  return static_cast<int>(std::count_if(order_.begin(), order_.end(),
                                        [this](int i) { return !rows_[static_cast<std::size_t>(i)].test.grade.empty(); }));
}

int LessonModel::Closed() const {
  return static_cast<int>(std::count_if(order_.begin(), order_.end(),
                                        [this](int i) { return rows_[static_cast<std::size_t>(i)].test.closed; }));
}

// A test under way when the window opened is silent five minutes on if it
// has sent nothing since.
bool LessonModel::Silent(const Row& row) const {
  // Strictly more than 300000 ms: with the last event at 10000, the test is not silent at 310000
  // but is at 310001.
  return !row.Done() && now_ - (row.last >= 0 ? row.last : row.since) > kSilentMs;
}

QString LessonModel::Cell(const Row& row, int column) const {
  const LessonTest& test = row.test;
  switch (column) {
    // As the page numbers it: the run, and the test within it from the second on.
    case kNumber: return test.test > 1 ? QStringLiteral("%1.%2").arg(test.run).arg(test.test) : QString::number(test.run);
    case kName:
      if (test.name.empty()) return QString::fromUtf8("(без имени)");
      return row.listed.empty() ? Utf8(test.name) : Utf8(test.name + " — " + row.listed);
    case kAnswered: return QString::fromUtf8("%1 из 10").arg(test.reached);
    case kRight: return key_ == nullptr ? QString::fromUtf8("—") : QString::number(key_->RightOf(test.answers));
    case kLast:
      // The grade is looked at before closed, and either one ends the counting of time, so only
      // tests under way show an age or the silent mark.
      if (!test.grade.empty()) return QString::fromUtf8("тест закончен");
      if (test.closed) return QString::fromUtf8("окно закрыто");
      return (row.last < 0 ? QString::fromUtf8("до открытия окна") : Since(now_ - row.last)) +
             (Silent(row) ? QString::fromUtf8(", молчит") : QString());
    case kGrade: return test.closed ? QString::fromUtf8("не закончен") : Utf8(test.grade);
  }
  return {};
}

int LessonModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(order_.size()); }

int LessonModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant LessonModel::data(const QModelIndex& index, int role) const {
  // Rows are checked against order_, whose entries then index rows_; an unknown column falls
  // through Cell to an empty text.
  if (!index.isValid() || index.row() >= static_cast<int>(order_.size())) return {};
  const Row& row = rows_[static_cast<std::size_t>(order_[static_cast<std::size_t>(index.row())])];
  switch (role) {
    case Qt::DisplayRole: return Cell(row, index.column());
    // An invalid QVariant leaves the view its default colour, so a row loses the warning once an
    // event arrives or the test ends.
    case Qt::ForegroundRole: return Silent(row) ? QVariant(QColor(QString::fromLatin1(EditorColours::kWarning))) : QVariant();
    case Qt::ToolTipRole:
      return Silent(row) ? QVariant(QString::fromUtf8("Больше пяти минут без ответа: подойдите к ученику")) : QVariant();
    case Qt::TextAlignmentRole:
      return index.column() == kName || index.column() == kLast ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                 : QVariant(Qt::AlignCenter);
  }
  return {};
}

QVariant LessonModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return QString::fromUtf8(kHeaders[section]);
}
