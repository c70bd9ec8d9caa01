// Windows lets a program open a file without sharing it. The program shares
// its own files with every other, and says so when another does not.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "FileError.h"
#include "QuestionFile.h"
#include "ResultsJournal.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

// Another program's handle on a file, with the given sharing.
class OtherProgram {
 public:
  OtherProgram(const wchar_t* name, DWORD access, DWORD share)
      : handle_(::CreateFileW(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherProgram() { ::CloseHandle(handle_); }
  bool Holds() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

std::string FailureOf(void (*operation)()) {
  try {
    operation();
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

TEST(Sharing, FilesAnEditorHasOpenStillWork) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("3"));
  WriteFile("test_rez.txt", "");
  const OtherProgram editor(L"vopros.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  const OtherProgram viewer(L"test_rez.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(editor.Holds() && viewer.Holds());
  EXPECT_EQ(LoadQuestions("vopros.txt").Field(1, 1), "3");
  ResultsJournal::WriteAnswer(1, "3");
  EXPECT_EQ(ReadFile("test_rez.txt"), " 1      3\r\n");
}

TEST(Sharing, AFileAnotherProgramWillNotShareIsNamedAsBusy) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("3"));
  WriteFile("test_rez.txt", "");
  const OtherProgram lockedQuestions(L"vopros.txt", GENERIC_READ, 0);
  const OtherProgram lockedJournal(L"test_rez.txt", GENERIC_READ, 0);
  ASSERT_TRUE(lockedQuestions.Holds() && lockedJournal.Holds());
  EXPECT_NE(FailureOf([] { LoadQuestions("vopros.txt"); }).find("файл занят другой программой"), std::string::npos);
  const std::string journal = FailureOf([] { ResultsJournal::WriteAnswer(1, "3"); });
  EXPECT_NE(journal.find("Закройте программу, в которой открыт журнал"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("место"), std::string::npos) << journal;
}

// A spreadsheet that holds the journal for a moment is waited out, as the lock is.
TEST(Sharing, AJournalHeldForAMomentIsWaitedFor) {
  TempFolder folder;
  WriteFile("test_rez.txt", "");
  auto holder = std::make_unique<OtherProgram>(L"test_rez.txt", GENERIC_READ, 0);
  ASSERT_TRUE(holder->Holds());
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.reset();
  });
  EXPECT_EQ(FailureOf([] { ResultsJournal::WriteAnswer(1, "3"); }), "");
  release.join();
  EXPECT_EQ(ReadFile("test_rez.txt"), " 1      3\r\n");
}

}  // namespace
