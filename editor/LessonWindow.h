#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "ClassResults.h"
#include "LessonFollow.h"
#include "LessonRoll.h"
#include "SystemFile.h"

class LessonModel;
class QLabel;

// A class folder watched during the lesson: a row for each test, with the
// question reached, the answers right so far against the folder's question
// file, the time since the last answer and the grade once finished. It looks
// twice a second and writes nothing to the folder; its results can be saved
// as a page or a workbook of the lesson's tests alone.
class LessonWindow final : public QWidget {
 public:
  explicit LessonWindow(const QString& folder, QWidget* parent = nullptr);
  ~LessonWindow() override;

  // One look at the folder, as the window takes every half second.
  void Refresh();

 private:
  void Build();
  void LoadKey();
  void LoadRoll();
  void FollowKey();
  QString About() const;
  void SaveResults();
  void ShowStatus();

  QString folder_;
  QString keyFile_;
  std::unique_ptr<AnswerKey> key_;
  std::optional<Sys::Snapshot> keySeen_;  // the question file as the key was read from it
  QString keyNote_;  // why the answers are not marked, when they are not
  QLabel* about_ = nullptr;
  QString notice_;   // the follower's last word on the files
  QString rollNote_;  // why the class list could not be read
  QElapsedTimer clock_;
  LessonModel* model_ = nullptr;
  QLabel* status_ = nullptr;
  std::unique_ptr<LessonFollower> follower_;
  std::optional<LessonRoll> roll_;  // with a class list in the folder
  QTimer timer_;
};
