#include <gtest/gtest.h>

#include <QApplication>

#include "WindowTestFolders.h"

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns about window hints it cannot honour; nothing to act on.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QStringLiteral("does not support propagateSizeHints"))) return;
  defaultHandler(type, context, message);
}

}  // namespace

// The window tests need no display.
int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  defaultHandler = qInstallMessageHandler(QuietHandler);
  QApplication app(argc, argv);
  KeepTestDataApart();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
