#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "ClassResults.h"
#include "LessonFollow.h"
#include "LessonRoll.h"

// The tests of a lesson as a table, a row a test: those under way first, in
// the order they started, then those finished or closed. Times are the
// milliseconds of one steady clock, given with each change; a test that has
// sent nothing for five minutes is marked silent, in words as well as colour.
class LessonModel final : public QAbstractTableModel {
 public:
  enum Column { kNumber, kName, kAnswered, kRight, kLast, kGrade, kColumns };

  // `key`, if given, outlives the model, or its use until SetKey.
  explicit LessonModel(const AnswerKey* key, QObject* parent = nullptr);
  // The key the answers are counted by from now on: the question file saved again.
  void SetKey(const AnswerKey* key);
  // The class list each test's name is matched to from now on, marking who
  // has been seen; `roll` outlives the model.
  void SetRoll(LessonRoll* roll) { roll_ = roll; }

  // An event the follower told at `now`. The rows are put in order at the
  // next Tick, not at each of the thousands of events one look may tell.
  void Take(const LessonEvent& event, qint64 now);
  // A test that was under way when the following began; shown only while
  // ShowUnderWay is on, as it may have started before the lesson.
  void TakeUnderWay(const LessonTest& test, qint64 now);
  void ShowUnderWay(bool shown);
  // The journal was read again from its start: its tests are counted anew.
  void Clear();
  // The clock has moved on: the rows in order, the times since each answer
  // and the silent marks.
  void Tick(qint64 now);

  // Whether the test is one of the lesson's rows, for its results.
  bool Shows(long run, long test) const;
  int Tests() const { return static_cast<int>(order_.size()); }
  // Tests gone from the table to keep it to its most recent rows.
  long long Dropped() const { return dropped_; }
  int Finished() const;  // with a grade
  int Closed() const;    // their windows closed before the end

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    LessonTest test;
    std::string listed;  // what the class list says of its name
    qint64 last = -1;   // when its last event was seen; -1: before the window opened
    qint64 since = 0;   // when it was first seen
    bool underWay = false;
    bool Done() const { return !test.grade.empty() || test.closed; }
  };

  Row& RowOf(const LessonTest& test);
  void Reorder();
  bool Silent(const Row& row) const;
  QString Cell(const Row& row, int column) const;

  const AnswerKey* key_;
  LessonRoll* roll_ = nullptr;
  std::vector<Row> rows_;    // in the order they were first seen
  std::vector<int> order_;   // the rows shown, as shown
  bool showUnderWay_ = false;
  bool unordered_ = false;  // rows taken since the last Reorder
  long long dropped_ = 0;
  qint64 now_ = 0;
};
