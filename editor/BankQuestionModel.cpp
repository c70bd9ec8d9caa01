/*
 * Presents a bank's usable questions as a flat checkable list. Row texts are built on request from
 * the bank, which is held by reference, and the only state kept here is the set of ticked row
 * numbers. The data method reads that set, while setData and TickFirst change it and announce the
 * change, so that an attached view redraws its boxes.
 */
#include "BankQuestionModel.h"

#include "Utf8.h"

namespace {

// As much of a question as its line shows; the tooltip has all of it.
constexpr std::size_t kShownBytes = 300;

QString Utf8Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

BankQuestionModel::BankQuestionModel(const Bank& bank, QObject* parent) : QAbstractListModel(parent), bank_(bank) {}

int BankQuestionModel::rowCount(const QModelIndex& parent) const {
  // Questions have no children, so a valid parent gets 0 rows and nothing nests under a line.
  return parent.isValid() ? 0 : static_cast<int>(bank_.usable.size());
}

QVariant BankQuestionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const BankQuestion& q = bank_.usable[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      // The right option counts from 1 and the array from 0: with right 3 the line shows
      // options[2]. A usable question must therefore have a right option of at least 1.
      return QString::fromUtf8("%1. %2 (✓%3: %4)")
          .arg(index.row() + 1)
          .arg(Utf8Text(Utf8::Shorten(q.text, kShownBytes)))
          .arg(q.right)
          .arg(Utf8Text(Utf8::Shorten(q.options[static_cast<std::size_t>(q.right - 1)], kShownBytes)));
    case Qt::ToolTipRole: {
      QString tip = Utf8Text(q.text);
      for (std::size_t o = 0; o < q.options.size(); ++o) {
        tip += QString::fromUtf8("\n%1%2. %3").arg(static_cast<int>(o) + 1 == q.right ? QStringLiteral("✓") : QString())
                   .arg(o + 1)
                   .arg(Utf8Text(q.options[o]));
      }
      return tip;
    }
    case Qt::CheckStateRole: return ticked_.count(index.row()) != 0 ? Qt::Checked : Qt::Unchecked;
    default: return {};
  }
}

bool BankQuestionModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole) return false;
  if (value.value<Qt::CheckState>() == Qt::Checked) {
    ticked_.insert(index.row());
  } else {
    ticked_.erase(index.row());
  }
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

void BankQuestionModel::TickFirst(std::size_t count) {
  ticked_.clear();
  for (int row = 0; static_cast<std::size_t>(row) < count && row < rowCount(); ++row) ticked_.insert(row);
  // One signal spans every row, because ticks past the count were cleared too. An empty bank has
  // no first row to name, so it sends none.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

Qt::ItemFlags BankQuestionModel::flags(const QModelIndex& index) const {
  return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}
