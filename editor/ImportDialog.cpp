#include "ImportDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "QuestionFile.h"

namespace {

constexpr int kSkippedShown = 20;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ImportDialog::ImportDialog(const Bank& bank, const QString& fileName, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ImportDialog"));
  setWindowTitle(QString::fromUtf8("Импорт вопросов — %1").arg(QFileInfo(fileName).fileName()));
  auto* layout = new QVBoxLayout(this);
  auto* said = new QLabel(QString::fromUtf8("Банк %1: вопросов для теста %2. Отметьте десять, чтобы заменить все "
                                            "вопросы, или один, чтобы заменить открытый.")
                              .arg(QString::fromUtf8(BankFormatName(bank.format)))
                              .arg(bank.usable.size()),
                          this);
  said->setWordWrap(true);
  said->setTextFormat(Qt::PlainText);
  layout->addWidget(said);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("BankQuestions"));
  list_->setAccessibleName(QString::fromUtf8("Вопросы банка"));
  list_->setWordWrap(true);
  for (std::size_t i = 0; i < bank.usable.size(); ++i) {
    const BankQuestion& q = bank.usable[i];
    auto* item = new QListWidgetItem(QString::fromUtf8("%1. %2 (✓%3: %4)")
                                         .arg(i + 1)
                                         .arg(Utf8(q.text))
                                         .arg(q.right)
                                         .arg(Utf8(q.options[static_cast<std::size_t>(q.right - 1)])),
                                     list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(list_, 1);
  if (!bank.skipped.empty()) {
    QStringList lines;
    for (std::size_t i = 0; i < bank.skipped.size() && i < kSkippedShown; ++i) {
      const SkippedQuestion& s = bank.skipped[i];
      lines << QString::fromUtf8("строка %1, «%2»: %3").arg(s.line).arg(Utf8(s.start), Utf8(s.why));
    }
    const long long more = static_cast<long long>(bank.skipped.size()) - kSkippedShown + bank.moreSkipped;
    if (more > 0) lines << QString::fromUtf8("…и ещё %1.").arg(more);
    auto* skipped = new QLabel(QString::fromUtf8("Пропущены:\n") + lines.join(QLatin1Char('\n')), this);
    skipped->setObjectName(QStringLiteral("SkippedQuestions"));
    skipped->setWordWrap(true);
    skipped->setTextFormat(Qt::PlainText);
    layout->addWidget(skipped);
  }
  auto* buttons = new QDialogButtonBox(this);
  all_ = buttons->addButton(QString::fromUtf8("Заменить все десять"), QDialogButtonBox::AcceptRole);
  one_ = buttons->addButton(QString::fromUtf8("Заменить открытый вопрос"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("Отмена"), QDialogButtonBox::RejectRole);
  connect(all_, &QPushButton::clicked, this, [this] { replacesAll_ = true; });
  connect(one_, &QPushButton::clicked, this, [this] { replacesAll_ = false; });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(list_, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
  resize(640, 480);
}

std::vector<int> ImportDialog::Ticked() const {
  std::vector<int> ticked;
  for (int i = 0; i < list_->count(); ++i) {
    if (list_->item(i)->checkState() == Qt::Checked) ticked.push_back(i);
  }
  return ticked;
}

void ImportDialog::UpdateButtons() {
  const std::size_t ticked = Ticked().size();
  all_->setEnabled(ticked == QuestionTable::kRecords);
  one_->setEnabled(ticked == 1);
}
