#include "KeeperServer.h"

#include "FileError.h"

using KeeperProtocol::Kind;
using KeeperProtocol::Message;

namespace {

// The window went without a word in the middle of an event: the test ends
// there, as it would have had the student's program been killed.
struct WindowGone {};

[[noreturn]] void Unexpected(const Message& message) {
  throw FileError("окно теста прислало «" + std::string(1, static_cast<char>(message.kind)) +
                  "», которого в это время не посылает: тест прерван");
}

}  // namespace

KeeperServer::KeeperServer(Receive receive, Send send)
    : receive_(std::move(receive)), send_(std::move(send)), form_(*this) {}

int KeeperServer::Serve(const Enter& enter) {
  bool entered = false;
  bool loaded = false;
  try {
    for (Message event; Next(event);) {
      if (!entered) {
        // A path is handed to the system whole: a NUL would end it early.
        const std::string& folder = event.fields.empty() ? std::string() : event.fields[0];
        if (event.kind != Kind::Folder || folder.empty() || folder.find('\0') != std::string::npos) Unexpected(event);
        if (const std::string refused = enter(folder); !refused.empty()) return Refuse(refused);
        // The window waits for no answer to its folder.
        entered = true;
        continue;
      }
      if (event.kind == Kind::Load && !loaded) {
        loaded = true;
        form_.Form_Load();
      } else if (event.kind == Kind::Click && loaded) {
        switch (event.fields[0][0]) {
          case '1': form_.Label3_Click(); break;
          case '2': form_.Label4_Click(); break;
          case '3': form_.Label5_Click(); break;
          default: form_.Label6_Click(); break;
        }
      } else if (event.kind == Kind::Close && loaded) {
        form_.Form_Unload();
      } else {
        Unexpected(event);
      }
      Tell({Kind::Done, {form_.Waiting() ? "1" : "0"}});
    }
  } catch (const WindowGone&) {
    return 1;
  } catch (const FileError& e) {
    // Form1's own failure, or the window's: the window shows it and ends.
    // A window gone meanwhile is told nothing.
    send_(KeeperProtocol::Encode({Kind::Failed, {e.what()}}));
    return 1;
  }
  return 0;
}

int KeeperServer::Refuse(const std::string& why) {
  try {
    Message first;
    if (!Next(first)) return 1;
  } catch (const FileError&) {
    // Whatever came first, the answer is the same.
  }
  send_(KeeperProtocol::Encode({Kind::Failed, {why}}));
  return 1;
}

// The next message; false once the window has gone.
bool KeeperServer::Next(Message& message) {
  for (;;) {
    if (std::optional<Message> taken = KeeperProtocol::Take(received_, true)) {
      message = std::move(*taken);
      return true;
    }
    const std::string_view more = receive_();
    if (more.empty()) return false;
    received_.append(more);
  }
}

void KeeperServer::Tell(const Message& message) {
  if (!send_(KeeperProtocol::Encode(message))) throw WindowGone{};
}

std::string KeeperServer::Reply(Kind asked, const std::string& prompt, const std::string& title, Kind expected) {
  Tell({asked, {prompt, title}});
  Message reply;
  if (!Next(reply)) throw WindowGone{};
  if (reply.kind != expected) Unexpected(reply);
  return reply.fields[0];
}

void KeeperServer::SetCaption(Control control, const std::string& text) {
  Tell({Kind::Caption, {std::string(1, static_cast<char>('0' + static_cast<int>(control))), text}});
}

std::string KeeperServer::InputBox(const std::string& prompt, const std::string& title) {
  return Reply(Kind::Ask, prompt, title, Kind::Typed);
}

int KeeperServer::MsgBox(const std::string& prompt, MsgBoxButtons, const std::string& title) {
  return Reply(Kind::Box, prompt, title, Kind::Chosen) == "1" ? kReplyOk : kReplyCancel;
}

void KeeperServer::Unload() { Tell({Kind::Unload, {}}); }
