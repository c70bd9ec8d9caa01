#pragma once

#include <QWidget>

// The student's window as a picture of itself, in the middle of its area: at
// its own size when there is room; with less, the window drawn at the
// smaller scale by its own code, so that its text is set at that size and
// stays legible, rather than a picture of it shrunk. Never the window laid
// out anew at another size.
class PreviewPicture final : public QWidget {
 public:
  PreviewPicture(QWidget* window, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  // Where in it the window is drawn: its own size, or scaled down.
  QRect Shown() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* window_;
};
