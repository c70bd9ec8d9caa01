#include "MenuStyle.h"

#include <QFontMetrics>
#include <QStyleOptionMenuItem>

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
  QSize wanted = QProxyStyle::sizeFromContents(type, option, size, widget);
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  // The keys follow a tab in the item's text; the room goes before them.
  if (type == CT_MenuItem && item != nullptr && item->text.contains(QLatin1Char('\t'))) {
    wanted.rwidth() += 2 * item->fontMetrics.horizontalAdvance(QLatin1Char('M'));
  }
  return wanted;
}
