// Windows lets a program open a file without sharing it. The program shares
// its own files with every other, and says so when another does not.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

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

// Gives everyone only what a student needs on a class folder's journal and
// index: read them and append to them, never rewrite them.
bool AppendOnly(const wchar_t* name) {
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = FILE_GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = const_cast<wchar_t*>(L"EVERYONE");
  PACL acl = nullptr;
  if (::SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS) return false;
  const DWORD set = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(name), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, acl, nullptr);
  ::LocalFree(acl);
  return set == ERROR_SUCCESS;
}

// The permission an administrator gives students on a class folder: the
// program opens both files to append only, so it answers under it.
TEST(Sharing, AJournalStudentsMayOnlyAppendToStillTakesAnswers) {
  TempFolder folder;
  WriteFile("test_rez.txt", "");
  WriteFile("test_rez.idx", "");
  ASSERT_TRUE(AppendOnly(L"test_rez.txt") && AppendOnly(L"test_rez.idx"));
  const OtherProgram rewriter(L"test_rez.txt", FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (rewriter.Holds()) GTEST_SKIP() << "this system took the permission but does not enforce it (Wine does not)";
  EXPECT_EQ(FailureOf([] { ResultsJournal::WriteAnswer(1, "3"); }), "");
  EXPECT_EQ(ReadFile("test_rez.txt"), " 1      3\r\n");
}

}  // namespace
