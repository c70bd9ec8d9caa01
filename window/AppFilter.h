#pragma once

#include <QApplication>
#include <QPointer>

// Puts a `Filter` of the application's every event in place, once however
// often asked: a second would act on each event twice over.
template <class Filter>
void FilterEveryEvent() {
  static QPointer<Filter> filter;
  if (filter == nullptr) {
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
  }
}
