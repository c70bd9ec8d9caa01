// Windows keeps a protected folder by its permissions and a service, not by
// a program with a group's privilege: there is no keeper's group here.
#include <windows.h>

#include "SystemKeeper.h"
#include "WideText_win.h"

namespace Sys {

void BecomeKeeper() {}

KeptFault EnterKeptFolder(const std::string& folder, const std::vector<KeptFile>&) {
  if (::SetCurrentDirectoryW(Wide(folder).c_str())) return {};
  return {KeptFault::What::CannotOpen, "", {Reason::NotFound, static_cast<long>(::GetLastError())}};
}

Protection ProtectFolder(const std::string&, const std::vector<KeptFile>&) {
  Protection done;
  done.fault.what = KeptFault::What::NoGroup;
  return done;
}

}  // namespace Sys
