/*
 * Lets the teacher tick questions of a bank and say whether they replace the whole test or only
 * the open question. BankQuestionModel keeps the ticks; its dataChanged signal drives
 * UpdateButtons, which rewrites the count and enables at most one of the two replace buttons. The
 * dialog changes no questions itself: once exec returns accepted, the caller reads Ticked and
 * ReplacesAll and builds the change from the same bank.
 */
#include "ImportDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringList>
#include <utility>
#include <QVBoxLayout>

#include "BankQuestionModel.h"
#include "QuestionFile.h"
#include "ScreenFit.h"

namespace {

constexpr int kSkippedShown = 20;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// What the ticks allow, and when they allow nothing, what would.
QString TickedSays(std::size_t ticked) {
  constexpr std::size_t kAll = QuestionTable::kRecords;
  if (ticked == 0) return QString::fromUtf8("Ничего не отмечено: отметьте десять вопросов или один.");
  if (ticked == 1) return QString::fromUtf8("Отмечен один: им можно заменить открытый вопрос.");
  if (ticked == kAll) return QString::fromUtf8("Отмечено десять: ими можно заменить все вопросы.");
  // The checks above leave only counts that keep these unsigned subtractions from wrapping: here
  // more than ten, below two to nine. 13 ticked asks to untick 3, 7 ticked asks for 3 more.
  if (ticked > kAll) return QString::fromUtf8("Отмечено %1, а в тесте десять: снимите %2.").arg(ticked).arg(ticked - kAll);
  return QString::fromUtf8("Отмечено %1: чтобы заменить все вопросы, отметьте ещё %2.").arg(ticked).arg(kAll - ticked);
}

}  // namespace

ImportDialog::ImportDialog(const Bank& bank, const QString& fileName, int open, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ImportDialog"));
  setWindowTitle(QString::fromUtf8("Импорт вопросов — %1").arg(QFileInfo(fileName).fileName()));
  auto* layout = new QVBoxLayout(ScrollingContent(this));
  auto* said = new QLabel(QString::fromUtf8("Банк %1: вопросов для теста %2. Отметьте десять, чтобы заменить все "
                                            "вопросы, или один, чтобы заменить вопрос %3, открытый в редакторе.")
                              .arg(QString::fromUtf8(BankFormatName(bank.format)))
                              .arg(bank.usable.size())
                              .arg(open),
                          this);
  said->setWordWrap(true);
  said->setTextFormat(Qt::PlainText);
  layout->addWidget(said);
  model_ = new BankQuestionModel(bank, this);
  auto* list = new QListView(this);
  list->setObjectName(QStringLiteral("BankQuestions"));
  list->setAccessibleName(QString::fromUtf8("Вопросы банка"));
  list->setUniformItemSizes(true);
  // Cut in the middle: a long line keeps its number and its right option.
  list->setTextElideMode(Qt::ElideMiddle);
  list->setModel(model_);
  layout->addWidget(list, 1);
  if (!bank.skipped.empty()) {
    QStringList lines;
    for (std::size_t i = 0; i < bank.skipped.size() && i < kSkippedShown; ++i) {
      const SkippedQuestion& s = bank.skipped[i];
      // The last two texts come from the bank and go in through one two-argument call, so a "%4"
      // inside a question's start is not taken for a place to fill.
      lines << QString::fromUtf8("%1 %2, «%3»: %4").arg(QString::fromUtf8(BankPlaceName(bank.format))).arg(s.line).arg(Utf8(s.start), Utf8(s.why));
    }
    // Signed, because with fewer than 20 skipped the difference is negative and no closing line is
    // wanted. With 23 listed and moreSkipped at 5 the line says 23 - 20 + 5 = 8.
    const long long more = static_cast<long long>(bank.skipped.size()) - kSkippedShown + bank.moreSkipped;
    if (more > 0) lines << QString::fromUtf8("…и ещё %1.").arg(more);
    auto* skipped = new QLabel(QString::fromUtf8("Пропущены:\n") + lines.join(QLatin1Char('\n')), this);
    skipped->setObjectName(QStringLiteral("SkippedQuestions"));
    skipped->setWordWrap(true);
    // Plain text, as QLabel would otherwise guess the format and could render markup quoted from a
    // question.
    skipped->setTextFormat(Qt::PlainText);
    layout->addWidget(skipped);
  }
  // How many are ticked, beside the ticking of all or none.
  auto* ticking = new QHBoxLayout;
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("TickedCount"));
  count_->setTextFormat(Qt::PlainText);
  count_->setWordWrap(true);
  ticking->addWidget(count_, 1);
  // A test takes ten: of a larger bank, the first ten are ticked at a press.
  const bool large = bank.usable.size() > QuestionTable::kRecords;
  const std::pair<const char*, std::size_t> presses[] = {
      {large ? "Отметить первые десять" : "Отметить все", QuestionTable::kRecords}, {"Снять все", 0}};
  for (const auto& [text, count] : presses) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    // Keeps Enter in the dialog from pressing a bulk ticking button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, count = count] { model_->TickFirst(count); });
    ticking->addWidget(button);
  }
  layout->addLayout(ticking);
  auto* buttons = new QDialogButtonBox(this);
  all_ = buttons->addButton(QString::fromUtf8("Заменить все десять"), QDialogButtonBox::AcceptRole);
  one_ = buttons->addButton(QString::fromUtf8("Заменить вопрос %1").arg(open), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("Отмена"), QDialogButtonBox::RejectRole);
  // Both replace buttons have the accept role, so exec returns the same result for either and this
  // flag tells them apart. Read it after exec returns: a slot on the box's accepted signal may run
  // before the flag is set.
  connect(all_, &QPushButton::clicked, this, [this] { replacesAll_ = true; });
  connect(one_, &QPushButton::clicked, this, [this] { replacesAll_ = false; });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { UpdateButtons(); });
  // No dataChanged has arrived yet, so the first count and button states are set by hand.
  UpdateButtons();
  PlaceOnScreen(this, QSize(640, 480), parent);
}

std::vector<int> ImportDialog::Ticked() const { return model_->Ticked(); }

void ImportDialog::UpdateButtons() {
  const std::size_t ticked = model_->TickedCount();
  count_->setText(TickedSays(ticked));
  // ImportQuestions relies on these two conditions: it indexes the ticked list for each question
  // of the set, or takes its front, without checking the size.
  all_->setEnabled(ticked == QuestionTable::kRecords);
  one_->setEnabled(ticked == 1);
}
