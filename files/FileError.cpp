#include "FileError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string SystemReason(int err) {
  switch (err) {
    case ENOENT: return "файла нет";
    case EACCES:
    case EPERM: return "нет прав доступа";
    case EISDIR: return "на этом месте папка, а не файл";
    case ENOTDIR: return "часть пути не является папкой";
    case ENOSPC: return "на диске нет места";
    case EDQUOT: return "исчерпана дисковая квота";
    case EROFS: return "диск доступен только для чтения";
    case EFBIG: return "файл слишком велик";
    case EIO: return "ошибка ввода-вывода";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    default: return std::strerror(err);
  }
}

std::string CurrentFolder() {
  std::error_code ec;
  const auto path = std::filesystem::current_path(ec);
  return ec ? std::string("(текущая папка недоступна)") : path.string();
}
