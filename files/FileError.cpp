/*
 * Words system failures in Russian for messages to the user. SystemReason turns a status into a
 * phrase without a capital or a full stop, so that a caller can set it after a colon in its own
 * sentence. WriteFailure does the same for a failed write, but names the folder when the folder is
 * at fault, using FolderOf, which in turn completes relative names with CurrentFolder.
 */
#include "FileError.h"

std::string SystemReason(const Sys::Status& status) {
  using Sys::Reason;
  // There is no default, so a compiler that checks switches over enums can point out a reason left
  // without words. Other leaves the switch for the general answer below, the one that shows the
  // system's error number.
  switch (status.reason) {
    case Reason::Ok: return "ошибки нет";
    case Reason::NotFound: return "файла нет";
    case Reason::AccessDenied: return "нет прав доступа";
    case Reason::IsFolder: return "на этом месте папка, а не файл";
    case Reason::NotRegularFile: return "это не обычный файл (канал, устройство или сокет), такой файл не читается и не пишется";
    case Reason::IsLink: return "это символическая ссылка, а писать через ссылку небезопасно: на её месте должен быть обычный файл";
    case Reason::PathNotFolder: return "часть пути не является папкой";
    case Reason::NoSpace: return "на диске нет места";
    case Reason::QuotaExceeded: return "исчерпана дисковая квота";
    case Reason::ReadOnlyDisk: return "диск доступен только для чтения";
    case Reason::ReadOnlyFile: return "файл защищён от записи";
    case Reason::HardLinked: return "у файла есть другие имена (жёсткие ссылки), и замена отделила бы его от них";
    case Reason::TooLarge: return "файл слишком велик";
    case Reason::IoError: return "ошибка ввода-вывода";
    case Reason::TooManyOpen: return "открыто слишком много файлов";
    case Reason::InUse: return "файл занят другой программой";
    case Reason::NetworkGone: return "сетевой диск недоступен";
    case Reason::Unsupported: return "диск или его файловая система не умеет этого делать";
    case Reason::LockUnsupported:
      return "диск этой папки не умеет блокировать файлы, поэтому тесты, запущенные в ней одновременно, не защищены "
             "друг от друга";
    case Reason::FolderAccessDenied: return "в его папке нет прав создавать файлы";
    case Reason::FolderNotFound: return "его папки нет";
    case Reason::DanglingLink: return "это ссылка на файл, которого нет";
    case Reason::GroupNotKept:
      return "файл открыт для группы, в которую вы не входите, и записанный вами он перешёл бы к вашей группе: "
             "сохранить его может его владелец или член его группы";
    case Reason::TemporaryLeft:
      // Begins with a std::string so that + joins texts; two plain literals or character pointers
      // cannot be added.
      return std::string("рядом с ним лежит его временная копия с окончанием «") + Sys::kTemporarySuffix +
             "», которую оставила прерванная запись; если сейчас этот файл никто не сохраняет, удалите копию";
    case Reason::ChangedMeanwhile: return "файл изменила другая программа, пока его записывали";
    case Reason::Other: break;
  }
  return "непредвиденная ошибка системы (её номер " + std::to_string(status.code) +
         " поможет администратору найти причину)";
}

// With /home/u current, "a/b.txt" gives "/home/u/a", and "b.txt" gives "/home/u".
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash == std::string::npos) return CurrentFolder();
  // For "/b.txt" the slash itself is the folder. Cutting before it would leave an empty string, on
  // which front() below is undefined.
  const std::string folder = slash == 0 ? name.substr(0, 1) : name.substr(0, slash);
  // Absolute means a leading slash of either kind or a drive letter's colon in second place, as in
  // "C:\x".
  const bool absolute = folder.front() == '/' || folder.front() == '\\' || (folder.size() > 1 && folder[1] == ':');
  return absolute ? folder : CurrentFolder() + "/" + folder;
}

// These two reasons say only «его папка» in SystemReason; here the name is known, so the folder
// can be spelled out.
std::string WriteFailure(const std::string& name, const Sys::Status& status) {
  switch (status.reason) {
    case Sys::Reason::FolderAccessDenied: return "в папке «" + FolderOf(name) + "» нет прав создавать файлы";
    case Sys::Reason::FolderNotFound: return "папки «" + FolderOf(name) + "» нет";
    default: return SystemReason(status);
  }
}

// May return a remark in brackets instead of a path, so the result is for showing, not for opening
// files.
std::string CurrentFolder() {
  const std::string folder = Sys::CurrentFolder();
  return folder.empty() ? std::string("(текущая папка недоступна)") : folder;
}
