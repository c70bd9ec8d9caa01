/*
 * Turns each edit of the name field into a fresh popup: names_ picks up to kOffered indexes, which
 * are looked up in list_.students and shown through the completer's model.
 */
#include "NameOffer.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

#include "FileError.h"

// list_ is declared before names_, so it is filled first and names_ reads the students moved into
// it, not the parameter left behind.
NameOffer::NameOffer(ClassList list, QLineEdit* field)
    : QObject(field), list_(std::move(list)), names_(list_.students), field_(field) {
  offered_ = new QStringListModel(this);
  completer_ = new QCompleter(offered_, this);
  // The offer is chosen here, by the list's own matching; the completer only shows it.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->popup()->setObjectName(QStringLiteral("NameOffer"));
  completer_->popup()->setAccessibleName(QString::fromUtf8("Имена из списка класса"));
  field_->setCompleter(completer_);
  // textEdited comes from the user's edits, not from setText, so a name the completer puts in
  // starts no new offer.
  connect(field_, &QLineEdit::textEdited, this, &NameOffer::Offer);
}

void NameOffer::Offer(const QString& typed) {
  QStringList names;
  for (const int s : names_.Offer(typed.toStdString(), kOffered)) {
    names << QString::fromStdString(list_.students[static_cast<std::size_t>(s)].name);
  }
  offered_->setStringList(names);
  if (names.isEmpty()) return completer_->popup()->hide();
  completer_->complete();
}

ClassList ListForTheNamePrompt() {
  try {
    return ReadClassList(kClassListFile).value_or(ClassList{});
  } catch (const FileError&) {
    return {};
  }
}
