#include "PreviewPicture.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Smaller than this, the student's text is no longer readable.
constexpr double kSmallest = 0.55;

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

void PreviewPicture::paintEvent(QPaintEvent*) {
  const QPixmap shot = window_->grab();
  QPainter painter(this);
  const QSize full = window_->size();
  if (width() >= full.width() && height() >= full.height()) {
    painter.drawPixmap(0, 0, shot);
    return;
  }
  const QSize shown = full.scaled(size(), Qt::KeepAspectRatio);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(QRect(QPoint(0, 0), shown), shot);
}
