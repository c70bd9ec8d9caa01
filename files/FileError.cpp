#include "FileError.h"

std::string SystemReason(const Sys::Status& status) {
  using Sys::Reason;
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
    case Reason::Other: break;
  }
  return "непредвиденная ошибка системы (её номер " + std::to_string(status.code) +
         " поможет администратору найти причину)";
}

std::string CurrentFolder() {
  const std::string folder = Sys::CurrentFolder();
  return folder.empty() ? std::string("(текущая папка недоступна)") : folder;
}
