/*
 * Dresses Qt labels from the form's layout table and tells whether a text fits in one. CaptionFits
 * puts StyleLabel's look on a throwaway label and measures that, so a change of style changes the
 * measurement with it. Both need a running QApplication, and InstallFontSubstitutes has to come
 * first or another face may be measured.
 */
#include "LabelStyle.h"

#include <QFont>
#include <QLabel>
#include <stdexcept>

// Whole division drops the remainder of each number separately, so a right or bottom edge can fall
// a pixel short of its own conversion.
QRect ToPixels(const FormLayout::Twips& t) {
  constexpr int k = FormLayout::kTwipsPerPixel;
  return {t.left / k, t.top / k, t.width / k, t.height / k};
}

void InstallFontSubstitutes() {
  for (const auto& s : FormLayout::kFontSubstitutes) {
    QFont::insertSubstitution(QString::fromUtf8(s.asked), QString::fromUtf8(s.installed));
  }
}

namespace {

QColor ToColor(const FormLayout::Rgb& rgb) { return {rgb.red, rgb.green, rgb.blue}; }

}  // namespace

void StyleLabel(QLabel* label, const FormLayout::Label& layout) {
  label->setObjectName(QString::fromUtf8(layout.objectName));
  label->setGeometry(ToPixels(layout.rect));
  QFont font(QString::fromUtf8(layout.font.family));
  font.setPointSizeF(layout.font.points);
  font.setBold(layout.font.bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ToColor(layout.text));
  if (layout.fill) {
    palette.setColor(QPalette::Window, ToColor(*layout.fill));
    // Without this a label does not paint its background, and the window's picture shows through,
    // as it does for labels with no fill.
    label->setAutoFillBackground(true);
  }
  label->setPalette(palette);
  if (layout.border) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
  }
  // Captions come from a teacher's file: never read them as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Wrapping makes the height depend on the width, which CaptionFits relies on.
  label->setWordWrap(true);
  label->setText(QString::fromUtf8(layout.startCaption));
}

QString CaptionText(const std::string& utf8) {
  QString caption = QString::fromStdString(utf8);
  caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return caption;
}

// Field 2 finds "Label2"; a number with no such label throws, and so FieldFits throws too instead
// of returning false.
const FormLayout::Label& FieldLabel(int field) {
  const std::string name = "Label" + std::to_string(field);
  for (const auto& layout : FormLayout::kLabels) {
    if (name == layout.objectName) return layout;
  }
  throw std::logic_error("no label for field " + std::to_string(field));
}

bool FieldFits(int field, const std::string& utf8) { return CaptionFits(FieldLabel(field), CaptionText(utf8)); }

bool CaptionFits(const FormLayout::Label& layout, const QString& caption) {
  QLabel label;
  StyleLabel(&label, layout);
  label.setText(caption);
  const QRect rect = ToPixels(layout.rect);
  // Text exactly as high as the label fits: 60 pixels in 60 pass, 61 do not.
  return label.heightForWidth(rect.width()) <= rect.height();
}
