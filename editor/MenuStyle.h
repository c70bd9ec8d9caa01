#pragma once

#include <QProxyStyle>

// The desktop's style with more room before a menu item's keys: the style
// leaves so little that "F1" seemed part of "Руководство учителя".
class MenuStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
};
