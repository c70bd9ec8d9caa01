#pragma once

#include <QWidget>

// The student's window as a picture of itself: at its own size when there is
// room, scaled down as a whole when the editor has less, so that the editor
// fits a small screen; never the window laid out anew at another size.
class PreviewPicture final : public QWidget {
 public:
  PreviewPicture(QWidget* window, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* window_;
};
