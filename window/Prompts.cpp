#include "Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QTranslator>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QSpacerItem>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "FormLayout.h"
#include "NameOffer.h"
#include "NameValidator.h"

namespace Prompts {
namespace {

QString Ok() { return QStringLiteral("OK"); }
QString Cancel() { return QString::fromUtf8("Отмена"); }

// The title's type, as the title bar's painter draws it: the toolkit's own,
// or the system's title type in bold, and no smaller than window managers
// draw theirs (Windows says what its is; an X window manager, Wine's among
// them, draws its own, commonly larger than the boxes' type).
QFont TitleFont() {
  if (ToolkitDrawsTheTitle()) {
    QFont font = QApplication::font();
    font.setPixelSize(FormLayout::kDrawnTitlePixels);
    return font;
  }
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  font.setPointSizeF(std::max(font.pointSizeF(), FormLayout::kTitlePointsAtLeast));
  return font;
}

// What the title bar needs beside the title's text.
int TitleBarExtra() {
  return ToolkitDrawsTheTitle() ? 2 * (FormLayout::kDrawnTitleCut - FormLayout::kDrawnTitleFrame)
                                : FormLayout::kTitleBarButtons;
}

// The width a dialog needs for its title.
int TitleRoom(const QWidget& dialog) {
  return static_cast<int>(std::ceil(QFontMetricsF(TitleFont()).horizontalAdvance(dialog.windowTitle()))) + TitleBarExtra();
}

// The widest a dialog may be: the screen's free width, less its frame.
int ScreenRoom(const QWidget& dialog) {
  const QScreen* screen = dialog.screen() != nullptr ? dialog.screen() : QGuiApplication::primaryScreen();
  return screen->availableGeometry().width() - FormLayout::kScreenFrame;
}

// A dialog stays on the screen, its buttons with it: a title too long for
// that (a long path in it) is cut in the middle, where a path says least.
void KeepOnScreen(QWidget& dialog) {
  const int room = ScreenRoom(dialog);
  dialog.setMaximumWidth(room);
  if (TitleRoom(dialog) <= room) return;
  dialog.setWindowTitle(QFontMetrics(TitleFont()).elidedText(dialog.windowTitle(), Qt::ElideMiddle, room - TitleBarExtra()));
}

// Where the toolkit draws the title bar, a dialog must be as wide as its
// title. The name prompt sizes itself from its column of items, and takes
// the room as one more; the chooser, whose grid an item would disturb, as
// its minimum width.
void LeaveRoomForTitle(QWidget& dialog) {
  KeepOnScreen(dialog);
  if (qobject_cast<QBoxLayout*>(dialog.layout()) != nullptr) {
    dialog.layout()->addItem(new QSpacerItem(TitleRoom(dialog), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
  } else {
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), TitleRoom(dialog)));
  }
}

// A message box fixes its own size from its grid's, whatever its minimum, so
// the room goes into the grid: under the text, in the text's own column, so
// that the text stays beside its icon and only its column grows (by a little
// more than the title needs: the icon's width).
void LeaveRoomForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  const int index = grid != nullptr && text != nullptr ? grid->indexOf(text) : -1;
  if (index < 0) return LeaveRoomForTitle(static_cast<QWidget&>(box));
  KeepOnScreen(box);
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(index, &row, &column, &rows, &columns);
  grid->addItem(new QSpacerItem(TitleRoom(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), column);
}

// A box is centred on its parent, and the window before its first showing
// would put it in the screen's corner, and under Wine create the window early
// (doubling the time to the name prompt): a box without a shown window to
// belong to is centred on the screen.
QWidget* Shown(QWidget* parent) { return parent != nullptr && parent->isVisible() ? parent : nullptr; }

// The error box's icon, sharp at the screen's density. The style's own is
// used where it has a picture that large (an icon theme's, the system's);
// the toolkit's built-in one is a small picture that a screen of two device
// pixels a pixel shows enlarged, its edges jagged, so in its place the same
// red disc with a white cross is drawn at the screen's density.
void SharpCriticalIcon(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  if (label == nullptr) return;
  const qreal ratio = box.devicePixelRatio();
  const QIcon styled = box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box);
  const int metric = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  const QPixmap given = styled.pixmap(QSize(metric, metric), ratio);
  if (given.devicePixelRatio() >= ratio) return label->setPixmap(given);
  const QSizeF size = given.deviceIndependentSize();  // as large as the toolkit shows it
  QPixmap drawn((size * ratio).toSize());
  drawn.setDevicePixelRatio(ratio);
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = std::min(size.width(), size.height());
  painter.setPen(QPen(QColor(0x8a, 0x12, 0x12), 1));
  painter.setBrush(QColor(0xd9, 0x21, 0x21));
  painter.drawEllipse(QRectF(1, 1, side - 2, side - 2));
  painter.setPen(QPen(Qt::white, side / 8, Qt::SolidLine, Qt::RoundCap));
  const qreal near = side * 0.32;
  const qreal far = side * 0.68;
  painter.drawLine(QPointF(near, near), QPointF(far, far));
  painter.drawLine(QPointF(near, far), QPointF(far, near));
  painter.end();
  label->setPixmap(drawn);
}

}  // namespace

QString AskText(QWidget* parent, const QString& prompt, const QString& title, ClassList offered) {
  QInputDialog dialog(Shown(parent));
  dialog.setObjectName(QStringLiteral("NamePrompt"));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  dialog.setTextValue(QString());
  dialog.setOkButtonText(Ok());
  dialog.setCancelButtonText(Cancel());
  auto* edit = dialog.findChild<QLineEdit*>();
  edit->setValidator(new NameValidator(&dialog));
  if (!offered.students.empty()) new NameOffer(std::move(offered), edit);
  // A refused character is explained under the prompt until the next one
  // typed is taken. The box keeps its width, the explanation wrapping inside
  // it, and grows about its centre, so that it stays in the middle.
  const auto say = [&dialog](const QString& text) {
    if (dialog.labelText() == text) return;
    const QPoint centre = dialog.frameGeometry().center();
    const int width = dialog.width();
    if (auto* label = dialog.findChild<QLabel*>()) label->setWordWrap(true);
    dialog.setLabelText(text);
    // Only as tall as the text now needs at this width; no size limits are
    // set, since on Windows a fixed width also changes the window's frame.
    QLayout* layout = dialog.layout();
    layout->activate();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    dialog.resize(width, std::max(height, layout->totalMinimumSize().height()));
    dialog.move(dialog.pos() + centre - dialog.frameGeometry().center());
  };
  const QString refused = prompt + QString::fromUtf8("\n(такой знак в журнал не записать: пишите русскими или "
                                                     "латинскими буквами)");
  QObject::connect(edit, &QLineEdit::inputRejected, &dialog, [say, refused] { say(refused); });
  QObject::connect(edit, &QLineEdit::textEdited, &dialog, [say, prompt] { say(prompt); });
  // The field's own menu (Отменить, Вырезать, Вставить…) in Russian: Qt's
  // translation is loaded when it is first asked for, as few students do.
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](const QPoint& at) {
    UseRussianToolkitTexts();
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("NameMenu"));
    menu->exec(edit->mapToGlobal(at));
  });
  LeaveRoomForTitle(dialog);
  return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool AskOkCancel(QWidget* parent, const QString& prompt, const QString& title) {
  QMessageBox box(Shown(parent));
  box.setObjectName(QStringLiteral("RepeatBox"));
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(title);
  box.setTextFormat(Qt::PlainText);
  box.setText(prompt);
  QPushButton* ok = box.addButton(Ok(), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(Cancel(), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(cancel);
  LeaveRoomForTitle(box);
  // The box opens under the pointer that gave the last answer: the second
  // press of a double click there must not answer the box too.
  for (QPushButton* button : {ok, cancel}) button->setAttribute(Qt::WA_TransparentForMouseEvents);
  QTimer::singleShot(QApplication::doubleClickInterval(), &box, [ok, cancel] {
    for (QPushButton* button : {ok, cancel}) button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  });
  box.exec();
  return box.clickedButton() == ok;
}

void ShowError(QWidget* parent, const QString& message) {
  QMessageBox box(Shown(parent));
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.setIcon(QMessageBox::Critical);
  box.setWindowTitle(QString::fromUtf8(FormLayout::kTitle));
  box.setTextFormat(Qt::PlainText);
  // A line may break after a path's "/", and one after the quotation mark's
  // would leave «/ alone at a line's end: a word joiner holds it to the path.
  box.setText(QString(message).replace(QString::fromUtf8("«/"), QString::fromUtf8("«/\u2060")));
  box.setDefaultButton(box.addButton(Ok(), QMessageBox::AcceptRole));
  SharpCriticalIcon(box);
  LeaveRoomForTitle(box);
  box.exec();
}

bool ToolkitDrawsTheTitle() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

void UseRussianToolkitTexts() {
  static bool done = false;
  if (std::exchange(done, true)) return;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral(":/translations/qtbase_ru.qm"))) QCoreApplication::installTranslator(translator);
}

QString AskFolder(const QString& title, const QString& hint, const QString& start) {
  // Before the dialog is built, which takes its words as it is built; most
  // starts never show the chooser, so not earlier.
  UseRussianToolkitTexts();
  QFileDialog dialog(nullptr, title, start);
  dialog.setObjectName(QStringLiteral("FolderChooser"));
  // The file itself is chosen, so that the teacher sees which folder holds it.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QString::fromUtf8("Файл вопросов (vopros.txt)"));
  // Qt's own chooser, so that its words can be Russian on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Файл:"));
  dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("Показывать:"));
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("Выбрать"));
  dialog.setLabelText(QFileDialog::Reject, Cancel());
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    auto* said = new QLabel(hint, &dialog);
    said->setObjectName(QStringLiteral("ChooserHint"));
    said->setTextFormat(Qt::PlainText);
    said->setWordWrap(true);
    grid->addWidget(said, grid->rowCount(), 0, 1, grid->columnCount());
  }
  LeaveRoomForTitle(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QFileInfo chosen(dialog.selectedFiles().constFirst());
  return chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
}

}  // namespace Prompts
