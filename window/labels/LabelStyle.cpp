#include "LabelStyle.h"

#include <QFont>
#include <QStringList>
#include <QTextLayout>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <stdexcept>

QRect ToPixels(const FormLayout::Twips& t) {
  constexpr int k = FormLayout::kTwipsPerPixel;
  return {t.left / k, t.top / k, t.width / k, t.height / k};
}

void InstallFontSubstitutes() {
  for (const auto& s : FormLayout::kFontSubstitutes) {
    QFont::insertSubstitution(QString::fromUtf8(s.asked), QString::fromUtf8(s.installed));
  }
}

void UseInstalledDialogFont() {
  QStringList installed;
  for (const char* family : FormLayout::kDialogFonts) installed << QString::fromUtf8(family);
  // Looked for only where the name itself has no face: the boxes, and each
  // kind of control the system gives a type of its own, ask for these names.
  for (const char* windowsName : {"MS Shell Dlg", "MS Shell Dlg 2"}) {
    QFont::insertSubstitutions(QString::fromUtf8(windowsName), installed);
  }
}

namespace {

QColor ToColor(const FormLayout::Rgb& rgb) { return {rgb.red, rgb.green, rgb.blue}; }

// The text's area: inside a frame, as far in from its sides as a framed
// label indents its text, and a pixel clear of its top line; and then only as
// tall as the lines that show whole (a last line's descenders may touch the
// bottom), so that the tops of the next line never show under them and a
// second line's descenders keep off the frame.
void KeepTextInside(QLabel* label, bool framed) {
  label->setIndent(framed ? 0 : -1);
  label->setContentsMargins(0, 0, 0, 0);
  const QFontMetrics metrics = label->fontMetrics();
  const int side = framed ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  const int top = framed ? 2 : 0;
  const int height = label->contentsRect().height() - top;
  const int lines = std::max(1, (height + metrics.descent()) / metrics.lineSpacing());
  label->setContentsMargins(side, top, side, std::max(0, height - lines * metrics.lineSpacing()));
}

}  // namespace

void StyleLabel(QLabel* label, const FormLayout::Label& layout) {
  label->setObjectName(QString::fromUtf8(layout.objectName));
  label->setGeometry(ToPixels(layout.rect));
  QFont font(QString::fromUtf8(layout.font.family));
  font.setPointSizeF(layout.font.points);
  font.setBold(layout.font.bold);
  // Smoothed even where the system smooths no type (Wine, older Windows).
  font.setStyleStrategy(QFont::PreferAntialias);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ToColor(layout.text));
  if (layout.fill) {
    palette.setColor(QPalette::Window, ToColor(*layout.fill));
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
  label->setWordWrap(true);
  KeepTextInside(label, layout.border);
  label->setText(QString::fromUtf8(layout.startCaption));
}

QString CaptionText(const std::string& utf8) {
  QString caption = QString::fromStdString(utf8);
  caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return caption;
}

const FormLayout::Label& FieldLabel(int field) {
  const std::string name = "Label" + std::to_string(field);
  for (const auto& layout : FormLayout::kLabels) {
    if (name == layout.objectName) return layout;
  }
  throw std::logic_error("no label for field " + std::to_string(field));
}

Fit FieldFit(int field, const std::string& utf8) { return CaptionFit(FieldLabel(field), CaptionText(utf8)); }

bool FieldFits(int field, const std::string& utf8) { return FieldFit(field, utf8) != Fit::CutOff; }

namespace {

// The share of a label's width the other system's fonts may need more: text
// that fits only with all of it is tight.
constexpr double kOtherFontsSlack = 0.03;

// Where a label draws plain text: its contents, inside its frame and margins.
QRect TextRect(const QLabel& label) { return label.contentsRect(); }

int LaidOutHeight(const QFontMetrics& metrics, QRect rect, const QString& caption) {
  return metrics.boundingRect(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption).height();
}

// Whether the text's last line, laid out in `rect`, has its baseline inside it.
bool LastLineShows(const QFontMetrics& metrics, QRect rect, const QString& caption) {
  return LaidOutHeight(metrics, rect, caption) - metrics.descent() <= rect.height();
}

}  // namespace

Fit CaptionFit(const FormLayout::Label& layout, const QString& caption) {
  QLabel label;
  StyleLabel(&label, layout);
  const QRect rect = TextRect(label);
  const QFontMetrics metrics = label.fontMetrics();
  if (!LastLineShows(metrics, rect, caption)) return Fit::CutOff;
  QRect narrower = rect;
  narrower.setWidth(static_cast<int>(rect.width() * (1 - kOtherFontsSlack)));
  return LastLineShows(metrics, narrower, caption) ? Fit::Whole : Fit::Tight;
}

bool CaptionFits(const FormLayout::Label& layout, const QString& caption) {
  return CaptionFit(layout, caption) != Fit::CutOff;
}

CaptionLines FieldLines(int field, const std::string& utf8) {
  QLabel label;
  StyleLabel(&label, FieldLabel(field));
  const QRect rect = TextRect(label);
  const QFontMetrics metrics = label.fontMetrics();
  const int spacing = metrics.lineSpacing();
  const QString caption = CaptionText(utf8);
  const int used = caption.isEmpty() ? 0 : (LaidOutHeight(metrics, rect, caption) + spacing / 2) / spacing;
  return {used, (rect.height() + metrics.descent()) / spacing};
}

QStringList BrokenLines(const QString& text, const QFont& font, int width, QTextOption::WrapMode wrap) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(wrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}
