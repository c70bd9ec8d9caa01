#include "PreviewPicture.h"

#include <QImage>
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
  return width * window_->height() / window_->width();
}

QRect PreviewPicture::Shown() const {
  const QSize full = window_->size();
  const QSize shown = width() >= full.width() && height() >= full.height() ? full : full.scaled(size(), Qt::KeepAspectRatio);
  return {QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

// Drawn into a picture of the size shown, then that picture onto the widget:
// a widget drawn straight through another's scaled painter came out at its
// own size under Windows at twice the density, overflowing its area.
void PreviewPicture::paintEvent(QPaintEvent*) {
  const QRect shown = Shown();
  const qreal ratio = devicePixelRatioF();
  QImage drawn((QSizeF(shown.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  drawn.setDevicePixelRatio(ratio);
  drawn.fill(Qt::transparent);
  QPainter onPicture(&drawn);
  onPicture.setRenderHint(QPainter::SmoothPixmapTransform);
  onPicture.scale(double(shown.width()) / window_->width(), double(shown.height()) / window_->height());
  window_->render(&onPicture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  onPicture.end();
  QPainter(this).drawImage(shown.topLeft(), drawn);
}
