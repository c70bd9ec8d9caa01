#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FakeSurface.h"
#include "FileError.h"
#include "KeeperProtocol.h"
#include "KeeperServer.h"
#include "KeeperSession.h"
#include "LocalSession.h"
#include "RunIndex.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

using KeeperProtocol::Kind;
using KeeperProtocol::Message;

// What a student does: the name, the clicks, the replies to the repeat box,
// and whether the window is closed at the end.
struct Student {
  const char* what;
  std::string name;
  std::string clicks;  // '1' to '4'; 'U' closes the window there
  std::deque<int> repeats;
};

// What a session left: the window's last captions, its prompts, whether it
// was told to close, and the two files.
struct Seen {
  std::map<Control, std::string> captions;
  std::string lastPrompt;
  bool unloaded = false;
  std::string journal;
  std::string operations;  // the index's records, as their letters and places

  bool operator==(const Seen&) const = default;
};

std::string Operations(const std::string& index) {
  std::string said;
  std::size_t at = 0;
  for (std::size_t end; (end = index.find('\n', at)) != std::string::npos; at = end + 1) {
    if (const std::optional<RunIndex::Record> r = RunIndex::Parse(std::string_view(index).substr(at, end - at))) {
      said += static_cast<char>(r->operation) + std::to_string(r->offset) + "+" + std::to_string(r->length) + " ";
    }
  }
  return said;
}

Seen Play(const Student& student, const std::function<std::unique_ptr<TestSession>(FormSurface&)>& make,
          const std::string& folder) {
  FakeSurface surface;
  surface.name = student.name;
  surface.repeatReplies = student.repeats;
  std::unique_ptr<TestSession> session = make(surface);
  session->Load();
  for (const char c : student.clicks) {
    if (c == 'U') session->Unload();
    else session->Click(c - '0');
  }
  return {surface.captions, surface.lastPrompt, surface.unloaded, ReadFile(folder + "/test_rez.txt"),
          Operations(ReadFile(folder + "/test_rez.idx"))};
}

class KeeperTest : public ::testing::Test {
 protected:
  KeeperTest() {
    for (const std::string& folder : {local_, kept_}) {
      ::mkdir(folder.c_str(), 0700);
      WriteFile(folder + "/vopros.txt", QuestionFileBytes("2"));
    }
  }

  TempFolder folder_;
  const std::string local_ = folder_.Path() + "/local";
  const std::string kept_ = folder_.Path() + "/kept";
};

// A student through the keeper sees and leaves exactly what the same
// student leaves with the test in the window's own process.
TEST_F(KeeperTest, ATestThroughTheKeeperIsTheTestInTheWindow) {
  const Student students[] = {
      {"a whole test, no repeat", "Иванова Мария", "2222211111", {kReplyCancel}},
      {"a repeat, then no more", "Пётр", "22222222223333333333", {kReplyOk, kReplyCancel}},
      {"the window closed mid-test", "Анна", "222U", {}},
      {"clicks after the end answer nothing", "", "22222222221111", {kReplyCancel}},
  };
  for (const Student& student : students) {
    ::chdir(local_.c_str());
    const Seen local = Play(student, [](FormSurface& s) { return std::make_unique<LocalSession>(s); }, local_);
    const Seen kept = Play(
        student, [this](FormSurface& s) { return std::make_unique<KeeperSession>(s, KEEPER, kept_); }, kept_);
    EXPECT_EQ(kept, local) << student.what;
    EXPECT_FALSE(kept.journal.empty()) << student.what;
  }
}

// What Form1 fails with reaches the window as it stands; a keeper that
// cannot start, or ends without a word, is said so.
TEST_F(KeeperTest, FailuresReachTheWindowInRussian) {
  ::chdir(kept_.c_str());  // the message names the folder the test runs in
  ::unlink("vopros.txt");
  FakeSurface surface;
  std::string inWindow;
  try {
    LocalSession(surface).Load();
  } catch (const FileError& e) {
    inWindow = e.what();
  }
  ASSERT_FALSE(inWindow.empty());
  KeeperSession session(surface, KEEPER, kept_);
  try {
    session.Load();
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), inWindow);
  }
  EXPECT_FALSE(session.Waiting());
  session.Unload();  // the keeper has ended the test: nothing is sent

  const struct {
    const char* program;
    const char* said;
  } broken[] = {
      {"/nonexistent/proverka-keeper", "не удалось запустить"},
      {"/bin/true", "неожиданно завершилась"},
  };
  for (const auto& keeper : broken) {
    try {
      KeeperSession gone(surface, keeper.program, kept_);
      gone.Load();
      ADD_FAILURE() << keeper.program;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(keeper.said), std::string::npos) << e.what();
    }
  }
}

// The keepers this process started, by their command name in /proc.
std::vector<pid_t> OurKeepers() {
  std::vector<pid_t> keepers;
  DIR* proc = ::opendir("/proc");
  for (const dirent* entry; proc != nullptr && (entry = ::readdir(proc)) != nullptr;) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string pid, name, state;
    long parent = 0;
    if (stat >> pid >> name >> state >> parent && name == "(proverka-keeper)" && parent == ::getpid()) {
      keepers.push_back(static_cast<pid_t>(std::stol(pid)));
    }
  }
  if (proc != nullptr) ::closedir(proc);
  return keepers;
}

// A keeper killed mid-test: the window is told in Russian at its next
// event, and the journal holds whole lines, each answer given before.
TEST_F(KeeperTest, AKeeperKilledMidTestLeavesWholeLines) {
  FakeSurface surface;
  surface.name = "Глеб";
  KeeperSession session(surface, KEEPER, kept_);
  session.Load();
  for (int q = 0; q < 3; ++q) session.Click(2);
  const std::vector<pid_t> keepers = OurKeepers();
  ASSERT_EQ(keepers.size(), 1u);
  ::kill(keepers.front(), SIGKILL);
  try {
    session.Click(2);
    ADD_FAILURE() << "the click went through";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("неожиданно завершилась"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(session.Waiting());
  EXPECT_EQ(ReadFile(kept_ + "/test_rez.txt"), JournalHeader() + AnswerLines("222"));
}

TEST(KeeperProtocol, MessagesAreTakenWholeAndOnlyWhenWellFormed) {
  const Message caption{Kind::Caption, {"3", std::string("ответ\r\n\0:1", 11)}};
  std::string bytes = KeeperProtocol::Encode(caption) + "D1:1\n";
  const std::string whole = bytes;
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    std::string part = whole.substr(0, cut);
    const std::optional<Message> taken = KeeperProtocol::Take(part, false);
    if (taken) EXPECT_EQ(*taken, caption) << cut;  // only once all of it has come
    else EXPECT_EQ(part, whole.substr(0, cut)) << cut;
  }
  EXPECT_EQ(KeeperProtocol::Take(bytes, false), caption);
  EXPECT_EQ(KeeperProtocol::Take(bytes, false), (Message{Kind::Done, {"1"}}));
  EXPECT_TRUE(bytes.empty());

  const struct {
    const char* what;
    std::string bytes;
    bool fromWindow;
  } garbled[] = {
      {"a kind the window never sends", "S1:3\n", true},
      {"a kind nobody sends", "Z\n", true},
      {"a click on a fifth option", "C1:5\n", true},
      {"a length with a sign", "T-1:\n", true},
      {"a length past the bound", "T4097:" + std::string(4097, 'x') + "\n", true},
      {"a length of too many digits", "T10000000:x\n", true},
      {"a length with a leading zero", "T01:x\n", true},
      {"a field with no length", "T:\n", true},
      {"more after the fields", "L1:x\n", true},
      {"a caption of no control", "S1:9" "0:\n", false},
  };
  for (const auto& g : garbled) {
    std::string b = g.bytes;
    EXPECT_THROW(KeeperProtocol::Take(b, g.fromWindow), FileError) << g.what;
  }
}

// A window at the keeper's far end that sends `sent` at once and then goes,
// keeping what it is told while it `hears`.
struct OneShotWindow {
  explicit OneShotWindow(std::string sent, bool hearing = true) : toSend(std::move(sent)), hears(hearing) {}

  std::string toSend;
  std::string sending;
  std::string told;
  bool hears;
  KeeperServer server{[this] {
                        sending = std::exchange(toSend, std::string());
                        return std::string_view(sending);
                      },
                      [this](std::string_view bytes) {
                        if (hears) told.append(bytes);
                        return hears;
                      }};
};

// A window that says what no window says, or says it out of turn, ends the
// test there and is told why; the journal is left as it was.
TEST(KeeperServer, AWindowOutOfTurnEndsTheTest) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  const struct {
    const char* what;
    std::string sent;
    bool headerWritten;
  } cases[] = {
      {"a click before the load", "C1:1\n", false},
      {"the load twice", "L\nT1:x\nL\n", true},
      {"a reply nobody asked for", "L\nT1:x\nB1:1\n", true},
      {"a click for the name", "L\nC1:1\n", false},
      {"garbage", "L\nT1:x\n\x01\x02", true},
  };
  const auto here = [](const std::string&) { return std::string(); };
  for (const auto& c : cases) {
    std::remove("test_rez.txt");
    OneShotWindow window("F1:.\n" + c.sent);
    const std::string& told = window.told;
    EXPECT_EQ(window.server.Serve(here), 1) << c.what;
    EXPECT_EQ(told.substr(told.rfind('\n', told.size() - 2) + 1, 1), "E") << c.what << ": " << told;
    EXPECT_EQ(::access("test_rez.txt", F_OK) == 0, c.headerWritten) << c.what;
  }
  // The folder comes first and whole, or nothing is entered; one the
  // keeper may not enter is refused in its words.
  const struct {
    const char* what;
    std::string sent;
    std::string entered;  // the folder the keeper was asked to enter, if any
    std::string refusal;  // what entering it says
    std::string told;     // what the window hears last, "" for the test served
  } firsts[] = {
      {"a load before the folder", "L\n", "", "", "E"},
      {"an empty folder", "F0:\nL\n", "", "", "E"},
      {"a folder cut by a NUL", std::string("F3:a\0b\nL\n", 9), "", "", "E"},
      {"a folder refused", "F3:abc\nL\n", "abc", "Папка не защищена.",
       KeeperProtocol::Encode({Kind::Failed, {"Папка не защищена."}})},
      {"a folder entered, then the window gone", "F3:abc\n", "abc", "", ""},
  };
  for (const auto& f : firsts) {
    OneShotWindow window(f.sent);
    std::string entered;
    const int status = window.server.Serve([&](const std::string& folder) {
      entered = folder;
      return f.refusal;
    });
    EXPECT_EQ(status, f.told.empty() ? 0 : 1) << f.what;
    EXPECT_EQ(entered, f.entered) << f.what;
    if (f.told.size() == 1) {
      EXPECT_EQ(window.told.substr(0, 1), f.told) << f.what << ": " << window.told;
    } else {
      EXPECT_EQ(window.told, f.told) << f.what;
    }
  }
  // A folder refused, whatever the window sends first, and a window gone
  // before it hears: told once, or not at all, and the keeper ends.
  for (const bool heard : {true, false}) {
    for (const std::string first : {"L\n", "\x01garbage"}) {
      OneShotWindow window(first, heard);
      EXPECT_EQ(window.server.Refuse("Папка не защищена."), 1);
      EXPECT_EQ(window.told, heard ? KeeperProtocol::Encode({Kind::Failed, {"Папка не защищена."}}) : "") << first;
    }
  }
}

}  // namespace
