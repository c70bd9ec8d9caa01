/*
 * Paints another widget, window_, centred and never enlarged. The size methods and Shown work from
 * that widget's current size, and paintEvent maps its drawing onto the rectangle Shown returns.
 */
#include "PreviewPicture.h"

#include <QPainter>

namespace {

// Smaller than this, the student's text is no longer readable.
constexpr double kSmallest = 0.5;

}  // namespace

PreviewPicture::PreviewPicture(QWidget* window, QWidget* parent) : QWidget(parent), window_(window) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QSize PreviewPicture::sizeHint() const { return window_->size(); }

QSize PreviewPicture::minimumSizeHint() const { return window_->size() * kSmallest; }

int PreviewPicture::heightForWidth(int width) const {
  // Multiplied first, as whole-number division would lose the ratio: 400 * 600 / 800 is 300. The
  // window's width must not be zero.
  return width * window_->height() / window_->width();
}

QRect PreviewPicture::Shown() const {
  const QSize full = window_->size();
  // An 800×600 window in a 400×400 area becomes 400×300, placed at (0, 50).
  const QSize shown = width() >= full.width() && height() >= full.height() ? full : full.scaled(size(), Qt::KeepAspectRatio);
  return {QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void PreviewPicture::paintEvent(QPaintEvent*) {
  const QRect shown = Shown();
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Moved before scaling, so that the offset stays in this widget's own pixels.
  painter.translate(shown.topLeft());
  painter.scale(double(shown.width()) / window_->width(), double(shown.height()) / window_->height());
  window_->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}
