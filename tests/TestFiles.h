#pragma once

#include <string>

// The bytes of question files and journals as the tests expect them.

// Ten questions whose right answer is always `key`; question i reads "<tag> i"
// and its options "ответ 1" to "ответ 4".
std::string QuestionFileBytes(const std::string& key, const std::string& tag = "Вопрос");

std::string JournalHeader();

// One answer line per character of `options`, numbered from 1.
std::string AnswerLines(const std::string& options);

std::string FinalLines(const std::string& name, int grade);

// The letters of a run index's records (H, A, F, C), in order.
std::string IndexOperations(const std::string& index);

// `text` with every `from` replaced by `to`, as when an editor changes line ends.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

// An export for Moodle without the line of its mark (a comment holding the
// digest of the rest), as the format's reader sees it.
std::string WithoutExportMark(std::string exported);

// UTF-8 text as a file saved in UTF-16 with its byte-order mark, as Notepad
// saves «Юникод» (little-endian) or «Юникод big endian».
enum class Endian { Little, Big };
std::string Utf16File(const std::string& utf8, Endian endian = Endian::Little);
