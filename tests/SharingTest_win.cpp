// Windows lets a program open a file without sharing it. The program shares
// its own files with every other, and says so when another does not.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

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
  for (const std::string& message : {FailureOf([] { LoadQuestions("vopros.txt"); }),
                                     FailureOf([] { ResultsJournal::WriteAnswer(1, "3"); })}) {
    EXPECT_NE(message.find("файл занят другой программой"), std::string::npos) << message;
  }
}

}  // namespace
