#include "ScreenFit.h"

#include <QFrame>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "FormLayout.h"

namespace {

// A scroll area that asks for all its content needs, so that a window sized
// by its hint opens with no scroll bar where the screen has room, and that
// may still be made as small as the screen.
class ContentScrollArea final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return widget() == nullptr ? QScrollArea::sizeHint() : widget()->sizeHint() + QSize(frame, frame);
  }
};

}  // namespace

QWidget* ScrollingContent(QWidget* window) {
  auto* scroll = new ContentScrollArea(window);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    main->setCentralWidget(scroll);
  } else {
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
  }
  return content;
}

void PlaceOnScreen(QWidget* window, QSize wanted, const QWidget* over) {
  const QRect room = (over != nullptr ? over->screen() : window->screen())->availableGeometry();
  const QSize size(std::min(wanted.width(), room.width() - FormLayout::kScreenFrame),
                   std::min(wanted.height(), room.height() - FormLayout::kScreenFrameHeight));
  window->resize(size);
  QRect placed(QPoint(), size);
  placed.moveCenter(over != nullptr ? over->frameGeometry().center() : room.center());
  placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - size.width() - FormLayout::kScreenFrame)));
  placed.moveTop(
      std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - size.height() - FormLayout::kScreenFrameHeight)));
  window->move(placed.topLeft());
}
