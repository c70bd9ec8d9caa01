#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Form1.h"
#include "FormSurface.h"
#include "KeeperProtocol.h"

// The keeper's side of a test: Form1, with the window at the far end of a
// line of messages. It takes the folder, then the load event, each once and
// in that order, then clicks and the close; the replies to its prompts only
// while it asks; and anything else from the window ends the test as the
// failure it is.
//
// States: before the folder (the window names it first, and the keeper
// enters it or refuses it); before the load; serving events; asking (a
// prompt or a box is out, and only its reply may come); ended (the window
// has gone, or an event failed and the window was told). Serve moves
// through the first three, Reply into and out of asking, and both into ended.
class KeeperServer final : private FormSurface {
 public:
  // Some of what the window sent, waiting for it; empty once it has gone.
  using Receive = std::function<std::string_view()>;
  // All of `bytes` to the window; false once it has gone.
  using Send = std::function<bool(std::string_view)>;

  // Why a folder may not be served, or "" once the keeper has entered it.
  using Enter = std::function<std::string(const std::string& folder)>;

  KeeperServer(Receive receive, Send send);

  // Takes the folder the window names first and enters it, then serves the
  // window until it goes: 0 when it went between events, 1 when it went in
  // the middle of one, or the folder was refused, or an event failed, the
  // window's own message among the failures, and the window was told why.
  int Serve(const Enter& enter);

  // Tells the window, at its first event, why there is no test to serve.
  int Refuse(const std::string& why);

 private:
  void SetCaption(Control control, const std::string& text) override;
  std::string InputBox(const std::string& prompt, const std::string& title) override;
  int MsgBox(const std::string& prompt, MsgBoxButtons buttons, const std::string& title) override;
  void Unload() override;

  bool Next(KeeperProtocol::Message& message);
  std::string Reply(KeeperProtocol::Kind asked, const std::string& prompt, const std::string& title,
                    KeeperProtocol::Kind expected);
  void Tell(const KeeperProtocol::Message& message);

  Receive receive_;
  Send send_;
  std::string received_;
  Form1 form_;
};
