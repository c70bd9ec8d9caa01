#include "BoxPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "AppFilter.h"

namespace {

QMargins FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Where a window and its frame are on the screen, reckoned from its inside,
// as the box is placed.
QRect FramedOnScreen(const QWidget& window) {
  return QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).marginsAdded(FrameOf(window));
}

const QWidget* OwnerOf(const QDialog& box) {
  const QWidget* owner = box.parentWidget() != nullptr ? box.parentWidget()->window() : nullptr;
  return owner != nullptr && owner->isVisible() ? owner : nullptr;
}

// Where the window system has not framed the box yet (X11 frames a window
// as it maps it), the window it belongs to, framed by the same system, has
// the frame the box will get; with neither, the box's own middle is put in
// the middle, half its title bar off.
QMargins FrameToCome(const QDialog& box) {
  if (const QMargins own = FrameOf(box); !own.isNull()) return own;
  const QWidget* owner = OwnerOf(box);
  return owner != nullptr ? FrameOf(*owner) : QMargins();
}

void Place(QDialog& box) {
  const QWidget* owner = OwnerOf(box);
  const QScreen* screen = owner != nullptr ? owner->screen() : box.screen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
  const QMargins frame = FrameToCome(box);
  QRect framed(QPoint(), box.size().grownBy(frame));
  framed.moveCenter(owner != nullptr ? FramedOnScreen(*owner).center() : room.center());
  if (!room.isEmpty()) {
    framed.moveLeft(std::clamp(framed.left(), room.left(), std::max(room.left(), room.right() + 1 - framed.width())));
    framed.moveTop(std::clamp(framed.top(), room.top(), std::max(room.top(), room.bottom() + 1 - framed.height())));
  }
  // Placed by its inside, which every window system keeps where it is put,
  // frame or no frame; moved by its frame's corner, an X window manager may
  // take the corner for the inside's. The toolkit still places it itself the
  // next time it is shown.
  box.setGeometry(QRect(framed.topLeft() + QPoint(frame.left(), frame.top()), box.size()));
  box.setAttribute(Qt::WA_Moved, false);
}

class BoxPlacement final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QDialog*>(watched);
    if (box == nullptr || !box->isWindow()) return false;
    if (event->type() == QEvent::Show && !box->testAttribute(Qt::WA_Moved)) {
      // A message box takes its final size as it is shown: placed after that,
      // and before the window system maps it.
      static_cast<QObject*>(box)->event(event);
      Place(*box);
      unframed_ = FrameToCome(*box).isNull() ? box : nullptr;
      return true;
    }
    // Placed with no frame to go by, a box is placed again as soon as it has
    // one, which under X is by its first painting.
    if (box == unframed_ && event->type() != QEvent::Show && !FrameOf(*box).isNull()) {
      unframed_ = nullptr;
      if (box->isVisible()) Place(*box);
    }
    return false;
  }

 private:
  QPointer<QDialog> unframed_;
};

}  // namespace

void CentreEveryBox() { FilterEveryEvent<BoxPlacement>(); }
