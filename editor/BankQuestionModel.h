#pragma once

#include <QAbstractListModel>
#include <set>
#include <vector>

#include "QuestionBank.h"

// The usable questions of a bank as a list to tick: a line each, its number,
// the start of its text and its right option, the whole question in its
// tooltip. Only the ticks are kept beside the bank, and every line is as
// tall as the others, so a bank of a hundred thousand questions lists at
// once. The bank must outlive the model.
class BankQuestionModel final : public QAbstractListModel {
 public:
  BankQuestionModel(const Bank& bank, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The first `count` questions ticked (all, if there are fewer), the others not.
  void TickFirst(std::size_t count);

  // The questions ticked, from 0, in the bank's order.
  std::vector<int> Ticked() const { return {ticked_.begin(), ticked_.end()}; }
  std::size_t TickedCount() const { return ticked_.size(); }

 private:
  const Bank& bank_;
  std::set<int> ticked_;
};
