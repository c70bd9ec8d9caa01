// The floor for start-up: a bare Qt Widgets program that asks for a name in an
// input dialog and then shows a window of a few labels, nothing more.
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QInputDialog::getText(nullptr, QString::fromUtf8("Данные студента"), QString::fromUtf8("Ваше имя"));
  QWidget window;
  window.setWindowTitle(QString::fromUtf8("Проверка знаний"));
  window.resize(684, 466);
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(QStringLiteral("label %1").arg(i), &window);
    label->setGeometry(50, 20 + 60 * i, 600, 40);
  }
  window.show();
  return QApplication::exec();
}
