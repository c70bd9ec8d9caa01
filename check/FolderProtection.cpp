/*
 * Asks the system layer to protect a class folder and turns the result into a Russian report for
 * the teacher. The fault is looked at first, then the lists of made and changed names, which
 * choose between failure, nothing to do and newly protected.
 */
#include "FolderProtection.h"

#include "KeptFolder.h"
#include "SystemKeeper.h"

namespace {

std::string Listed(const std::vector<std::string>& names) {
  std::string said;
  // An empty name stands for the folder itself: "" and "a" give "сама папка, a".
  for (const std::string& name : names) said += (said.empty() ? "" : ", ") + (name.empty() ? "сама папка" : name);
  return said;
}

}  // namespace

FolderProtectionReport ProtectClassFolder(const std::string& folder) {
  const Sys::Protection done = Sys::ProtectFolder(folder, KeptFolder::Files());
  // Must precede the empty-list test below, which would otherwise report a failure that changed
  // nothing as success.
  if (done.fault.what != Sys::KeptFault::What::None) {
    std::string said = KeptFolder::Describe(folder, done.fault);
    said += done.made.empty() && done.changed.empty() ? " Ничего не изменено." : " Успели измениться: " + Listed(done.changed) + ".";
    return {false, said};
  }
  if (done.made.empty() && done.changed.empty()) return {true, "Папка «" + folder + "» уже защищена: ничего не изменено."};
  std::string said = "Папка «" + folder + "» защищена.";
  if (!done.made.empty()) said += " Созданы пустыми: " + Listed(done.made) + ".";
  said += " Отданы " + Sys::KeeperNamed() + ": " + Listed(done.changed) +
          ".\nТеперь ученик не прочитает vopros.txt, не изменит, не обрежет, не переименует и не удалит журнал и его "
          "индекс и не создаст файла в папке. Тест он проходит как обычно, командой proverka «" + folder +
          "»: его ведёт программа proverka-keeper, которой одной открыты эти файлы. Вы, владелец папки, правите "
          "вопросы и смотрите итоги, как прежде.\nСнять защиту: " + Sys::UnprotectCommands(folder) + ".";
  return {true, said};
}
