/*
 * Lists the files a protected folder must hold and turns a fault found there into a Russian
 * message. Describe prepares the subject, the group and the repair advice first, then the kind of
 * fault picks the sentence. The advice to run the command is added only where running it can help.
 */
#include "KeptFolder.h"

#include "FileError.h"
#include "ResultsJournal.h"
#include "RunIndex.h"

namespace KeptFolder {

std::vector<Sys::KeptFile> Files() {
  return {{"vopros.txt", false}, {ResultsJournal::kFileName, true}, {RunIndex::kFileName, true}};
}

std::string Describe(const std::string& folder, const Sys::KeptFault& fault) {
  using What = Sys::KeptFault::What;
  // An empty fault.name means the fault lies with the folder itself.
  const std::string where = fault.name.empty() ? "Папка «" + folder + "»" : "Файл «" + fault.name + "» в папке «" + folder + "»";
  const std::string group = std::string("«") + Sys::kKeeperGroup + "»";
  // Starts with a space because it follows a finished sentence.
  const std::string mend = " Учитель, которому принадлежит папка, исправит это командой proverka-check --protect «" + folder + "».";
  switch (fault.what) {
    case What::None: return {};
    case What::CannotOpen:
      // A journal archived or removed: the keeper may not make one, the teacher's command does.
      return where + " не открывается: " + SystemReason(fault.status) + "." +
             (fault.status.reason == Sys::Reason::NotFound && !fault.name.empty() ? mend : "");
    case What::NotProtected: return where + " не защищён для теста: он не принадлежит группе " + group + "." + mend;
    // The feminine ending agrees with the folder as subject; the masculine ones in the
    // neighbouring cases agree with a file.
    case What::OthersMayWrite: return where + " открыта для записи не только учителю: защищённой она быть не может." + mend;
    case What::OthersMayOpen: return where + " доступен не только учителю и группе " + group + "." + mend;
    case What::GroupMayNot: return where + ": группа " + group + " не может его " + "читать или дописывать." + mend;
    case What::NotRegular: return where + " — не обычный файл (ссылка, папка или устройство): такой папке тест не доверит ответы.";
    case What::NoGroup: return Sys::KeeperNotInstalled();
    case What::NotOwner: return where + " принадлежит другому пользователю: защитить его может его владелец или администратор.";
    case What::NotInGroup:
      // The verb needs the accusative, so the subject is built again here instead of using where.
      return "Отдать " + std::string(fault.name.empty() ? "папку «" + folder + "»" : "файл «" + fault.name + "»") +
             " группе " + group + " может только её участник: попросите администратора добавить вас в группу "
             "(sudo adduser ВАШЕ_ИМЯ " + Sys::kKeeperGroup + ", затем войдите в систему снова).";
    case What::ModesNotHeld:
      return where + ": диск не хранит группы и права файлов (флешка FAT, сетевая папка SMB), и защитить папку на нём "
             "нельзя. Держите папку класса на диске компьютера или на сетевом диске NFS.";
  }
  // Reached only if fault.what holds a value outside the cases above.
  return {};
}

}  // namespace KeptFolder
