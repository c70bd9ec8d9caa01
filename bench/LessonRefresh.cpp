// The CPU time of the lesson window's refresh, once it has caught up with a
// class folder of any size: a program start of this process answers, a test
// after another, and each answer is followed by the window's two looks
// (the second tells it). Prints the median CPU time of a refresh over 400.
//   lesson_refresh FOLDER      (FOLDER holds test_rez.txt and test_rez.idx)
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "LessonWindow.h"
#include "ResultsJournal.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "usage: lesson_refresh FOLDER\n");
    return 2;
  }
  LessonWindow lesson(QDir::currentPath());
  lesson.show();
  lesson.Refresh();  // the catch-up: the journal as it stood at the first look
  lesson.Refresh();
  constexpr int kRefreshes = 400;
  std::vector<double> cpu;
  ResultsJournal::WriteHeader("Ученик");
  for (int i = 0; i < kRefreshes; ++i) {
    const int question = i % 11;
    if (question < 10) ResultsJournal::WriteAnswer(static_cast<std::int16_t>(question + 1), "2");
    else ResultsJournal::WriteFinal("Ученик", 2);
    for (int look = 0; look < 2; ++look) {
      const std::clock_t start = std::clock();
      lesson.Refresh();
      cpu.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
  }
  std::sort(cpu.begin(), cpu.end());
  std::printf("%.1f\n", cpu[cpu.size() / 2] * 1e6);
  return 0;
}
