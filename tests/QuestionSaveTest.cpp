// A teacher saves the question file while a student is mid-test: the program
// must never take a save in progress for the questions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

// Unbuffered, so that each part reaches the file when it is written.
std::FILE* OpenUnbuffered(const char* mode) {
  std::FILE* file = std::fopen("vopros.txt", mode);
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

void WriteRaw(std::FILE* file, std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), file); }

// One save as an editor makes it, over and over until told to stop.
using Save = std::function<void(const std::string& questions)>;

void InPlace(const std::string& questions, std::size_t parts) {
  std::FILE* file = OpenUnbuffered("wb");
  std::this_thread::sleep_for(milliseconds(1));
  const std::size_t part = questions.size() / parts + 1;
  for (std::size_t at = 0; at < questions.size(); at += part) {
    WriteRaw(file, std::string_view(questions).substr(at, part));
    if (at + part < questions.size()) std::this_thread::sleep_for(milliseconds(1));
  }
  std::fclose(file);
  std::this_thread::sleep_for(milliseconds(3));
}

void AppendBlock(const std::string& questions) {
  // Cut back to the first block now and then, in one step that leaves it
  // whole: a file that grew all through the test would take ever longer to
  // read, until no reading fitted between two saves.
  if (std::filesystem::file_size("vopros.txt") >= 16 * questions.size()) {
    std::filesystem::resize_file("vopros.txt", questions.size());
  }
  std::FILE* file = OpenUnbuffered("ab");
  WriteRaw(file, std::string_view(questions).substr(0, questions.size() / 2));
  std::this_thread::sleep_for(milliseconds(1));
  WriteRaw(file, std::string_view(questions).substr(questions.size() / 2));
  std::fclose(file);
  std::this_thread::sleep_for(milliseconds(3));
}

// Some editors move the old file aside and write a new one: for a moment
// there is no question file at all.
void MovedAside(const std::string& questions) {
  std::filesystem::rename("vopros.txt", "vopros.txt~");
  std::this_thread::sleep_for(milliseconds(2));
  InPlace(questions, 2);
  std::filesystem::remove("vopros.txt~");
}

TEST(QuestionFileSavedMidTest, AnAllRightTestAlwaysGradesFive) {
  const struct {
    const char* name;
    Save save;
  } cases[] = {
      {"truncated, then written back", [](const std::string& q) { InPlace(q, 1); }},
      {"truncated, then written back in two parts", [](const std::string& q) { InPlace(q, 2); }},
      {"a block appended in two parts", AppendBlock},
      {"moved aside, then written anew", MovedAside},
  };
  const std::string questions = QuestionFileBytes("1");
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFile("vopros.txt", questions);
    constexpr int kTests = 30;
    FakeSurface surface;
    surface.repeatReplies.assign(kTests - 1, kReplyOk);
    std::vector<std::string> grades;
    surface.onRepeatBox = [&surface, &grades] { grades.push_back(surface.captions[Control::Label10]); };
    Form1 form(surface);
    // The test has its questions before the teacher starts saving: a file
    // missing at the start is an error at once.
    std::atomic<bool> stop = false;
    std::thread editor;
    try {
      form.Form_Load();
      editor = std::thread([&] {
        while (!stop) c.save(questions);
      });
      for (int click = 0; click < kTests * 10; ++click) form.Label3_Click();
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
    stop = true;
    if (editor.joinable()) editor.join();
    EXPECT_EQ(grades, std::vector<std::string>(kTests, "5")) << c.name;
  }
}

}  // namespace
