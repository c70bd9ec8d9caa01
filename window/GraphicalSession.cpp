#include "GraphicalSession.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const kNoSession =
    "Программе нужен графический сеанс (X11 или Wayland), а его нет: переменные DISPLAY и WAYLAND_DISPLAY "
    "не заданы или указывают на экран, к которому нельзя подключиться. Запустите программу на рабочем "
    "столе, а не в текстовой консоли или по ssh без пересылки экрана.\n";

struct Held {
  QtMsgType type;
  QString category;
  QString message;
};

QtMessageHandler previous = nullptr;
std::vector<Held> held;

// Started with a cleared environment, the toolkit warns that it made its own
// runtime folder; it works the same, so nobody needs to read that.
bool Harmless(const QString& message) { return message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set")); }

void EndWithoutSession(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    // Kept until the start is known: a failed one would put the toolkit's
    // English lines about its plugins before our sentence.
    if (!Harmless(message)) held.push_back({type, QString::fromUtf8(context.category), message});
    return;
  }
  // The toolkit's own words advise reinstalling, which would not help.
  std::fputs(kNoSession, stderr);
  std::_Exit(1);
}

}  // namespace

void ExpectGraphicalSession() { previous = qInstallMessageHandler(EndWithoutSession); }

void GraphicalSessionStarted() {
  qInstallMessageHandler(previous);
  for (const Held& h : held) {
    const QByteArray category = h.category.toUtf8();
    const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
    qt_message_output(h.type, context, h.message);
  }
  held.clear();
}
