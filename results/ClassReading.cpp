/*
 * Prepares and runs a reading of a journal. KeyForOutput loads the answer key and puts the output
 * name past the guard, and ReadTests then streams the journal through a reader that places answers
 * with the run index. Tests go straight to the caller's callback, while warnings are passed on and
 * also tallied in JournalNotices, whose Sentences turns the tally into text.
 */
#include "ClassReading.h"

#include "QuestionFile.h"

namespace {
// Sentences about the journal as a whole that an output repeats, at most.
constexpr std::size_t kWholeKept = 16;
}  // namespace

std::unique_ptr<AnswerKey> LoadKey(const std::optional<std::string>& name) {
  return name ? std::make_unique<AnswerKey>(LoadQuestions(*name)) : nullptr;
}

std::unique_ptr<AnswerKey> KeyForOutput(const std::string& name, const OwnKind& kind, const std::string& journal,
                                        const std::optional<std::string>& keyFile, const std::string& retry) {
  // The key is loaded before the guard runs, so an unreadable question file stops the work first.
  std::unique_ptr<AnswerKey> key = LoadKey(keyFile);
  std::vector<ToolInput> inputs = {{journal, "журнал"}};
  if (keyFile) inputs.push_back({*keyFile, "файл вопросов"});
  GuardOutput(name, kind, inputs, retry);
  return key;
}

JournalNotices ReadTests(InputFile& input, const JournalReader::OnTest& onTest, const JournalReader::OnWarning& onWarning,
                         const TestFilter& include) {
  JournalNotices notices;
  const auto warn = [&](const JournalWarning& w) {
    if (w.line != 0) ++notices.lines;
    else if (notices.whole.size() < kWholeKept) notices.whole.push_back(w.message);
    onWarning(w);
  };
  IndexFile index(input.Name());
  JournalReader reader(
      [&](const JournalTest& test) {
        // The filter acts only here, after placement, so warnings and index counts cover the tests
        // it leaves out too.
        if (!include || include(test)) onTest(test);
      },
      warn, index.Records());
  input.Read([&](std::string_view chunk) {
    reader.Feed(chunk);
    return true;
  });
  reader.Finish();
  if (const std::optional<std::string> trouble = index.Trouble()) warn({0, *trouble});
  notices.indexed = index.Records() != nullptr;
  notices.index = reader.Index();
  return notices;
}

std::string IndexCoverage(bool indexed, const IndexUse& use) {
  if (!indexed) return "У журнала нет индекса: ответы отнесены к тестам так, как их показывает один журнал.";
  // An indexed journal with no operations, 0 of 0, also counts as fully covered.
  if (use.matched == use.operations) {
    return "Индекс журнала охватывает весь журнал: каждый ответ и каждый итог отнесены к тесту по нему.";
  }
  return "По индексу журнала отнесено к тестам " + std::to_string(use.matched) + " из " + std::to_string(use.operations) +
         " ответов и итогов; остальные — так, как их показывает один журнал.";
}

std::vector<std::string> JournalNotices::Sentences() const {
  std::vector<std::string> said = {IndexCoverage(indexed, index)};
  for (const std::string& line : whole) said.push_back(line + ".");
  if (lines > 0) {
    said.push_back("Строк журнала, которые не удалось прочитать или отнести к тесту: " + std::to_string(lines) +
                   "; их список выведет команда proverka-report ЖУРНАЛ.");
  }
  return said;
}
