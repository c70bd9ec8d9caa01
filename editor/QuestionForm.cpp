// The editor's form: the list of questions, the fields of the one chosen,
// the notes on them and the student's window showing it, as laid out and
// as kept in step with the questions.
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "EditorColours.h"
#include "FormLayout.h"
#include "LabelStyle.h"
#include "MainWindow.h"
#include "PreviewPicture.h"
#include "QuestionEditor.h"
#include "QuestionField.h"
#include "RussianPlural.h"
#include "ScreenFit.h"

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The list's and the form's widths, in pixels.
constexpr int kListWidth = 200;
constexpr int kFormWidth = 360;

// What is said of a field's text, under it and in its tooltip: a problem, a
// warning that is not yet one, or nothing (empty text). The text is laid
// out once for both.
struct FieldNote {
  QString text;
  bool problem = false;
};

FieldNote NoteOn(const std::string& text, int label) {
  if (text.empty()) {
    return {label == 2 ? QString::fromUtf8("Вопрос не заполнен: впишите его текст.")
                       : QString::fromUtf8("Вариант не заполнен: впишите его текст."),
            false};
  }
  if (const auto bad = FirstUnencodable(text)) {
    return {QString::fromUtf8("«%1» (знак %2): этой буквы нет в кодировке файла (Windows-1251). Замените её.")
                .arg(Utf8(bad->character))
                .arg(bad->column),
            true};
  }
  switch (FieldFit(label, text)) {
    case Fit::CutOff: {
      // The question's note says by how much, which its count of lines then need not.
      const CaptionLines lines = FieldLines(label, text);
      const QString howMuch = label == 2 ? QString::fromUtf8(" (%1, а в окне %2)")
                                               .arg(Utf8(CountWithNoun(lines.used, "строка", "строки", "строк")))
                                               .arg(lines.room)
                                         : QString();
      return {QString::fromUtf8("Текст не поместится в окне ученика%1: конец будет обрезан.").arg(howMuch), true};
    }
    case Fit::Tight:
      return {QString::fromUtf8("Текст едва помещается в окне ученика: с другими шрифтами конец может быть обрезан."),
              false};
    case Fit::Whole: break;
  }
  return {};
}

bool Incomplete(const EditedQuestion& q) {
  if (q.text.empty() || q.right == 0) return true;
  for (const std::string& option : q.options) {
    if (option.empty()) return true;
  }
  return false;
}

// A question with a problem a teacher must see in the list.
bool HasProblem(const EditedQuestion& q) {
  if (NoteOn(q.text, 2).problem) return true;
  for (int o = 0; o < 4; ++o) {
    if (NoteOn(q.options[static_cast<std::size_t>(o)], o + 3).problem) return true;
  }
  return false;
}

// An entry's text in the lines it takes in the list: as wide as an entry's
// text may be with a scroll bar beside it, so that it never needs cutting.
QString BrokenIntoLines(const QString& text, const QListWidget& list) {
  const QStyle* style = list.style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  const int width = kListWidth - 2 * list.frameWidth() - style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) -
                    2 * list.spacing() - 2 * margin;
  return BrokenLines(text, list.font(), width, QTextOption::WrapAtWordBoundaryOrAnywhere).join(QLatin1Char('\n'));
}

}  // namespace

void QuestionEditor::BuildForm() {
  QWidget* central = ScrollingContent(this);
  auto* columns = new QHBoxLayout(central);
  list_ = new QListWidget(central);
  list_->setObjectName(QStringLiteral("QuestionList"));
  list_->setAccessibleName(QString::fromUtf8("Вопросы"));
  for (int q = 1; q <= QuestionTable::kRecords; ++q) list_->addItem(QString());
  list_->setFixedWidth(kListWidth);
  list_->setSpacing(2);  // wrapped entries apart from one another
  // Entries wrap instead of hiding behind a scroll bar.
  // Entries are broken into lines here, not by the view, whose measure and
  // drawing of a wrapped entry disagree near its width: a last line cut
  // with "…" and a blank one under it.
  list_->setWordWrap(false);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setResizeMode(QListView::Adjust);
  columns->addWidget(list_);
  // The form is as wide whatever is said in it, so that nothing moves as
  // the teacher types; on a screen of 1280×720 the list, the form and the
  // student's window at its own size fit side by side.
  auto* pane = new QWidget(central);
  pane->setFixedWidth(kFormWidth);
  auto* right = new QVBoxLayout(pane);
  right->setContentsMargins(0, 0, 0, 0);
  columns->addWidget(pane);
  auto* form = new QGridLayout;
  right->addLayout(form);
  question_ = new QuestionField(central);
  question_->setObjectName(QStringLiteral("QuestionText"));
  question_->setAccessibleName(QString::fromUtf8("Текст вопроса"));
  auto* questionLabel = new QLabel(QString::fromUtf8("&Вопрос:"), central);
  questionLabel->setBuddy(question_);
  form->addWidget(questionLabel, 0, 0);
  form->addWidget(question_, 0, 1, 1, 2);
  questionLines_ = new QLabel(central);
  questionLines_->setObjectName(QStringLiteral("QuestionLines"));
  questionLines_->setMinimumHeight(questionLines_->fontMetrics().height());  // kept while it says nothing
  form->addWidget(questionLines_, 1, 1, 1, 2);
  AddProblemLine(form, 2, question_);
  rights_ = new QButtonGroup(this);
  for (int o = 0; o < 4; ++o) {
    auto* option = new QLineEdit(central);
    option->setObjectName(QStringLiteral("Option%1").arg(o + 1));
    option->setAccessibleName(QString::fromUtf8("Вариант %1").arg(o + 1));
    // The outline a note gives it must not make it taller.
    option->setFixedHeight(option->sizeHint().height());
    auto* label = new QLabel(QString::fromUtf8("Вариант &%1:").arg(o + 1), central);
    label->setBuddy(option);
    auto* isRight = new QRadioButton(QString::fromUtf8("верный"), central);
    isRight->setObjectName(QStringLiteral("Right%1").arg(o + 1));
    isRight->setAccessibleName(QString::fromUtf8("Вариант %1 верный").arg(o + 1));
    rights_->addButton(isRight, o + 1);
    form->addWidget(label, 2 * o + 3, 0);
    form->addWidget(option, 2 * o + 3, 1);
    form->addWidget(isRight, 2 * o + 3, 2);
    AddProblemLine(form, 2 * o + 4, option);
    options_[static_cast<std::size_t>(o)] = option;
    connect(option, &QLineEdit::textEdited, this, [this] { FieldsEdited(); });
    option->installEventFilter(this);
  }
  connect(question_, &QPlainTextEdit::textChanged, this, [this] { FieldsEdited(); });
  // One history for the teacher: the fields keep none of their own.
  question_->setUndoRedoEnabled(false);
  question_->installEventFilter(this);
  connect(rights_, &QButtonGroup::idClicked, this, [this] { FieldsEdited(); });
  // The notes take the room the form leaves and scroll within it: a new
  // file's ten of them never squeeze the fields above or run off the screen.
  auto* notesRoom = new QScrollArea(pane);
  notesRoom->setObjectName(QStringLiteral("NotesRoom"));
  notesRoom->setFrameShape(QFrame::NoFrame);
  notesRoom->setWidgetResizable(true);
  notes_ = new QLabel(notesRoom);
  notes_->setObjectName(QStringLiteral("Notes"));
  notes_->setTextFormat(Qt::PlainText);
  notes_->setWordWrap(true);
  notes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  notesRoom->setWidget(notes_);
  notesRoom->setMinimumHeight(2 * notes_->fontMetrics().height());
  right->addWidget(notesRoom, 1);
  // The student's window itself, never shown: the editor shows a picture of
  // it, so nothing typed or clicked can reach the test's logic, which would
  // write a journal.
  preview_ = new MainWindow;
  preview_->Build();
  preview_->setParent(central);
  preview_->setObjectName(QStringLiteral("Preview"));
  preview_->hide();
  // Nor a screen reader's press on one of its options.
  for (QWidget* w : preview_->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture_ = new PreviewPicture(preview_, central);
  picture_->setObjectName(QStringLiteral("PreviewPicture"));
  // Beside the form, not under it: on a screen of 1280×720 the student's
  // window then has its own size.
  columns->addWidget(picture_, 1);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0 || row == selected_) return;
    selected_ = row;
    ShowSelected();
    Refresh();
  });
  setTabOrder(list_, question_);
}

// The file's notes, then the questions' as they are now.
void QuestionEditor::ShowNotes() {
  QStringList notes = fileNotes_;
  for (const std::string& note : KeyNotes(set_)) notes << Utf8(note);
  // A blank line between notes: each is a paragraph of its own, however it wraps.
  notes_->setText(notes.join(QStringLiteral("\n\n")));
}

// An entry: the number, the right option, a mark where something needs
// doing, then the question as far as the list is wide; the whole question,
// and what is wrong, in its tooltip.
void QuestionEditor::ListRow(int i) {
  const EditedQuestion& q = set_[static_cast<std::size_t>(i)];
  const QString right = q.right > 0 ? QString::fromUtf8("✓%1").arg(q.right) : QString::fromUtf8("нет верного");
  const bool problem = HasProblem(q);
  const bool incomplete = !problem && Incomplete(q);
  const QString mark = problem      ? QString::fromUtf8("⚠ ошибка: ")
                       : incomplete ? QString::fromUtf8("⚠ не заполнен: ")
                                    : QString();
  QListWidgetItem* item = list_->item(i);
  item->setText(BrokenIntoLines(QString::fromUtf8("%1. %2 %3%4").arg(i + 1).arg(right, mark, Utf8(q.text)), *list_));
  item->setToolTip(mark + Utf8(q.text));
  // In the colour of the fields' outlines: red for a problem, amber for what is to be filled.
  item->setData(Qt::ForegroundRole, problem      ? QVariant(QColor(EditorColours::kProblem))
                                    : incomplete ? QVariant(QColor(EditorColours::kWarning))
                                                 : QVariant());
}

void QuestionEditor::ShowSelected() {
  showing_ = true;
  const EditedQuestion& q = set_[static_cast<std::size_t>(selected_)];
  const auto setText = [](auto* edit, const std::string& text) {
    if (edit->text().toStdString() != text) edit->setText(Utf8(text));
  };
  setText(question_, q.text);
  for (int o = 0; o < 4; ++o) setText(options_[static_cast<std::size_t>(o)], q.options[static_cast<std::size_t>(o)]);
  rights_->setExclusive(false);
  for (QAbstractButton* button : rights_->buttons()) button->setChecked(rights_->id(button) == q.right);
  rights_->setExclusive(true);
  if (list_->currentRow() != selected_) list_->setCurrentRow(selected_);
  showing_ = false;
}

// Under a field, what is wrong with it, in words. Its two lines are kept
// while nothing is, so that the form and the preview stay put as the teacher
// types.
void QuestionEditor::AddProblemLine(QGridLayout* form, int row, QWidget* field) {
  auto* line = new QLabel(field->parentWidget());
  line->setObjectName(field->objectName() + QStringLiteral("Problem"));
  line->setTextFormat(Qt::PlainText);
  line->setWordWrap(true);
  // Two lines, and half a line of air before the next field.
  line->setMinimumHeight(2 * line->fontMetrics().height() + line->fontMetrics().height() / 2);
  line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  form->addWidget(line, row, 1, 1, 2);
  problemLines_[field] = line;
}

void QuestionEditor::Refresh() {
  const EditedQuestion& q = set_[static_cast<std::size_t>(selected_)];
  preview_->SetCaption(Control::Label1, std::to_string(selected_ + 1));
  preview_->SetCaption(Control::Label2, q.text);
  const Control options[] = {Control::Label3, Control::Label4, Control::Label5, Control::Label6};
  for (int o = 0; o < 4; ++o) preview_->SetCaption(options[o], q.options[static_cast<std::size_t>(o)]);
  picture_->update();
  const auto flag = [this](QWidget* edit, const std::string& text, int label) {
    const FieldNote note = NoteOn(text, label);
    edit->setToolTip(note.text);
    // A problem in red, a field to fill or a warning in amber: outline and words alike.
    const QString colour = QString::fromLatin1(note.problem ? EditorColours::kProblem : EditorColours::kWarning);
    // Drawn by the style sheet either way, which fills whole pixels: the
    // style's own frame lost its right and bottom edges at 1.25 and 1.5.
    edit->setStyleSheet(QStringLiteral("%1 { border: %2px solid %3; }")
                            .arg(QString::fromUtf8(edit->metaObject()->className()))
                            .arg(note.text.isEmpty() ? 1 : 2)
                            .arg(note.text.isEmpty() ? QStringLiteral("palette(mid)") : colour));
    edit->setAccessibleDescription(note.text);
    QLabel* line = problemLines_.at(edit);
    line->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour));
    line->setText(note.text);
  };
  flag(question_, q.text, 2);
  const CaptionLines lines = FieldLines(2, q.text);
  // How much of the room the question takes; by how much it is too long,
  // the note under it says.
  questionLines_->setText(lines.used <= lines.room
                              ? QString::fromUtf8("В окне ученика строк: %1 из %2").arg(lines.used).arg(lines.room)
                              : QString());
  for (int o = 0; o < 4; ++o) flag(options_[static_cast<std::size_t>(o)], q.options[static_cast<std::size_t>(o)], o + 3);
  UpdateTitle();
}
