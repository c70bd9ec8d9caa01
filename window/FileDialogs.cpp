/*
 * Refits a file dialog each time it is shown. An application-wide event filter catches the Show
 * event and passes the dialog to Fit, which replaces the source of the type names, lays a proxy
 * over the model for the sizes, and widens the columns and the places list. The filter runs before
 * the dialog handles the event, so the changes are in place when it appears.
 */
#include "FileDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <cmath>
#include <string>

#include "AppFilter.h"
#include "RussianPlural.h"

namespace {

// The columns of the dialog's detail view, in the file system model's order.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };

// The file system model asks its icon provider for the text of the type column, so overriding this
// one method is enough.
class RussianTypes final : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QString::fromUtf8("Папка");
    // Only what follows the last dot counts: "a.tar.gz" is «Файл GZ».
    const QString suffix = info.suffix().toUpper();
    return suffix.isEmpty() ? QString::fromUtf8("Файл") : QString::fromUtf8("Файл %1").arg(suffix);
  }
};

// The unit is chosen before rounding: 1025 bytes give 2 КБ, 1048575 round up to 1024 КБ and stay
// in КБ, and 1572864 give 1,5 МБ.
QString Size(qint64 bytes) {
  constexpr double kKilo = 1024;
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  if (bytes < kKilo) return QString::fromStdString(CountWithNoun(bytes, "байт", "байта", "байт"));
  // Rounded up, as Explorer does: no file of some bytes shows as 0 КБ.
  if (bytes < kKilo * kKilo) return QString::fromUtf8("%1 КБ").arg(russian.toString(std::ceil(bytes / kKilo), 'f', 0));
  if (bytes < kKilo * kKilo * kKilo) return QString::fromUtf8("%1 МБ").arg(russian.toString(bytes / kKilo / kKilo, 'f', 1));
  return QString::fromUtf8("%1 ГБ").arg(russian.toString(bytes / kKilo / kKilo / kKilo, 'f', 1));
}

// The file system's model with sizes said as above.
class RussianSizes final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == kSize) {
      const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
      const QModelIndex source = mapToSource(index);
      // A folder falls through to the model's own text.
      if (files != nullptr && !files->isDir(source)) return Size(files->size(source));
    }
    return QIdentityProxyModel::data(index, role);
  }
};

void Fit(QFileDialog& dialog) {
  // Static because the dialog does not own its icon provider, which must outlive every dialog
  // using it.
  static RussianTypes types;
  dialog.setIconProvider(&types);
  // A dialog shown again already has the proxy and keeps it.
  if (dynamic_cast<RussianSizes*>(dialog.proxyModel()) == nullptr) dialog.setProxyModel(new RussianSizes(&dialog));
  // The views are found by the object names Qt gives them; where one is absent, its step is
  // skipped.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setSectionResizeMode(kName, QHeaderView::Stretch);
    for (const int column : {kSize, kType, kDate}) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (places != nullptr && splitter != nullptr && splitter->count() == 2) {
    // The widest name, both frame edges and a scroll bar.
    const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() + places->verticalScrollBar()->sizeHint().width();
    QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    // Widened only if the files keep more than half: with 150 wanted, 100 and 500 become 150 and
    // 450, but a total of 280 is left alone.
    if (sizes[0] < wanted && total > 2 * wanted) splitter->setSizes({wanted, total - wanted});
  }
}

class FileDialogLook final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) Fit(*dialog);
    }
    // False lets the event go on to the dialog, which still has to be shown.
    return false;
  }
};

}  // namespace

// Needs the QApplication to exist, as the filter is installed on it.
void FitEveryFileDialog() { FilterEveryEvent<FileDialogLook>(); }
