#include "KeeperSession.h"

#include "FileError.h"
#include "FormSurface.h"
#include "SystemKeeper.h"

using KeeperProtocol::Kind;
using KeeperProtocol::Message;

KeeperSession::KeeperSession(FormSurface& surface, const std::string& program, const std::string& folder)
    : surface_(surface) {
  if (const Sys::Status s = Sys::Child::Start(program, keeper_); !s.Ok()) throw FileError(Sys::KeeperUnreachable(program, s));
  Send({Kind::Folder, {folder}});
}

void KeeperSession::Load() { Handle({Kind::Load, {}}); }
void KeeperSession::Click(int option) { Handle({Kind::Click, {std::to_string(option)}}); }

// A keeper that failed has ended the test: a closed window tells it nothing more.
void KeeperSession::Unload() {
  if (!failed_) Handle({Kind::Close, {}});
}

// Sends the event, then does what the keeper asks until it has handled it.
// Closing the window from here (Unload) sends the close while the keeper
// is still in this event; it takes the close next, and each gets its Done.
void KeeperSession::Handle(const Message& event) {
  Send(event);
  for (;;) {
    const Message said = Next();
    switch (said.kind) {
      case Kind::Caption:
        surface_.SetCaption(static_cast<Control>(said.fields[0][0] - '0'), said.fields[1]);
        break;
      case Kind::Ask:
        Send({Kind::Typed, {surface_.InputBox(said.fields[0], said.fields[1])}});
        break;
      case Kind::Box:
        Send({Kind::Chosen, {surface_.MsgBox(said.fields[0], MsgBoxButtons::OkCancel, said.fields[1]) == kReplyOk ? "1" : "2"}});
        break;
      case Kind::Unload:
        surface_.Unload();
        break;
      case Kind::Done:
        waiting_ = said.fields[0] == "1";
        return;
      default:  // Failed: no other kind comes from the keeper
        waiting_ = false;
        failed_ = true;
        throw FileError(said.fields[0]);
    }
  }
}

void KeeperSession::Send(const Message& message) {
  if (!keeper_.Send(KeeperProtocol::Encode(message)).Ok()) Gone();
}

Message KeeperSession::Next() {
  for (;;) {
    if (std::optional<Message> message = KeeperProtocol::Take(received_, false)) return std::move(*message);
    char buffer[4096];
    std::size_t got = 0;
    if (!keeper_.Receive(buffer, sizeof buffer, got).Ok() || got == 0) Gone();
    received_.append(buffer, got);
  }
}

void KeeperSession::Gone() {
  waiting_ = false;
  failed_ = true;
  throw FileError("Программа, которая ведёт тест в защищённой папке класса, неожиданно завершилась. Ответы, данные до "
                  "этой минуты, записаны в журнал; запустите тест снова.");
}
