// proverka-keeper: the test in a protected class folder, run with the
// keeper's group for a student who may not open the folder's files. Started
// by the student's window, which it talks to through its standard input and
// output; the window's first message names the folder. On Windows the
// keeper's service (this program with --service) starts it so for each
// window that joins the service's pipe. Everything it is given is taken
// as hostile: the environment is dropped before anything else, and the
// window's messages are checked before they are acted on.
#include <cstdio>
#include <string>
#include <string_view>

#include "KeeperServer.h"
#include "KeptFolder.h"
#include "SystemProcess.h"
#include "SystemService.h"

int main(int argc, char* argv[]) {
  Sys::BecomeKeeper();
  if (argc == 2 && std::string_view(argv[1]) == Sys::kServiceArgument) return Sys::RunKeeperService();
  char buffer[4096];
  KeeperServer server(
      [&buffer] {
        std::size_t got = 0;
        if (!Sys::ReceiveStandard(buffer, sizeof buffer, got).Ok()) got = 0;
        return std::string_view(buffer, got);
      },
      [](std::string_view bytes) { return Sys::SendStandard(bytes).Ok(); });
  if (argc != 1) {
    std::fputs("proverka-keeper запускается без аргументов: его запускает окно теста, proverka, для защищённой "
               "папки класса.\n", stderr);
    return 2;
  }
  return server.Serve([](const std::string& folder) {
    return KeptFolder::Describe(folder, Sys::EnterKeptFolder(folder, KeptFolder::Files()));
  });
}
