/*
 * Stands in for Qt's message handler between its two calls, passing messages that are not fatal to
 * the handler it replaced.
 */
#include "GraphicalSession.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kNoSession =
    "Программе нужен графический сеанс (X11 или Wayland), а его нет: переменные DISPLAY и WAYLAND_DISPLAY "
    "не заданы или указывают на экран, к которому нельзя подключиться. Запустите программу на рабочем "
    "столе, а не в текстовой консоли или по ssh без пересылки экрана.\n";

QtMessageHandler previous = nullptr;

void EndWithoutSession(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previous != nullptr) previous(type, context, message);
    return;
  }
  // The toolkit's own words advise reinstalling, which would not help.
  std::fputs(kNoSession, stderr);
  // _Exit skips destructors and exit handlers, which could touch a toolkit only half started;
  // returning would let Qt abort.
  std::_Exit(1);
}

}  // namespace

void ExpectGraphicalSession() { previous = qInstallMessageHandler(EndWithoutSession); }

void GraphicalSessionStarted() { qInstallMessageHandler(previous); }
