// A teacher saves the question file while a student is mid-test: the program
// must never take a save in progress for the questions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FakeSurface.h"
#include "Form1.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

using std::chrono::milliseconds;

void WriteRaw(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// One save as an editor makes it, over and over until told to stop.
using Save = std::function<void(const std::string& questions)>;

void InPlace(const std::string& questions, std::size_t parts) {
  const int fd = ::open("vopros.txt", O_WRONLY | O_TRUNC);
  std::this_thread::sleep_for(milliseconds(1));
  const std::size_t part = questions.size() / parts + 1;
  for (std::size_t at = 0; at < questions.size(); at += part) {
    WriteRaw(fd, std::string_view(questions).substr(at, part));
    if (at + part < questions.size()) std::this_thread::sleep_for(milliseconds(1));
  }
  ::close(fd);
  std::this_thread::sleep_for(milliseconds(3));
}

void AppendBlock(const std::string& questions) {
  const int fd = ::open("vopros.txt", O_WRONLY | O_APPEND);
  WriteRaw(fd, std::string_view(questions).substr(0, questions.size() / 2));
  std::this_thread::sleep_for(milliseconds(1));
  WriteRaw(fd, std::string_view(questions).substr(questions.size() / 2));
  ::close(fd);
  std::this_thread::sleep_for(milliseconds(3));
}

TEST(QuestionFileSavedMidTest, AnAllRightTestAlwaysGradesFive) {
  const struct {
    const char* name;
    Save save;
  } cases[] = {
      {"truncated, then written back", [](const std::string& q) { InPlace(q, 1); }},
      {"truncated, then written back in two parts", [](const std::string& q) { InPlace(q, 2); }},
      {"a block appended in two parts", AppendBlock},
  };
  const std::string questions = QuestionFileBytes("1");
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFile("vopros.txt", questions);
    std::atomic<bool> stop = false;
    std::thread editor([&] {
      while (!stop) c.save(questions);
    });
    constexpr int kTests = 30;
    FakeSurface surface;
    surface.repeatReplies.assign(kTests - 1, kReplyOk);
    std::vector<std::string> grades;
    surface.onRepeatBox = [&surface, &grades] { grades.push_back(surface.captions[Control::Label10]); };
    Form1 form(surface);
    try {
      form.Form_Load();
      for (int click = 0; click < kTests * 10; ++click) form.Label3_Click();
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
    stop = true;
    editor.join();
    EXPECT_EQ(grades, std::vector<std::string>(kTests, "5")) << c.name;
  }
}

}  // namespace
