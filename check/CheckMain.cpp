// proverka-check: tells a teacher what in a question file will not work as
// meant, and converts a file written in an ordinary editor into the form the
// program reads.
#include <QApplication>
#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BankFile.h"
#include "CommandLine.h"
#include "Convert.h"
#include "Cp1251.h"
#include "QuestionBank.h"
#include "QuestionDocument.h"
#include "QuestionExport.h"
#include "FileError.h"
#include "FileStream.h"
#include "FolderProtection.h"
#include "FormLayout.h"
#include "HeadlessPlatform.h"
#include "LabelStyle.h"
#include "OutputGuard.h"
#include "QuestionCheck.h"
#include "RussianPlural.h"
#include "SystemProcess.h"
#include "Utf16.h"

namespace {

// Exit statuses shared by the commands below. kProblems is for contents that have to be mended,
// such as a character Windows-1251 lacks; kCannotRead also stands for outputs that cannot be
// written, unknown export formats and folders that could not be protected.
constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kCannotRead = 2;

// A raw string, printed as it stands, so it must not contain a closing parenthesis followed by a
// double quote. It repeats rules that the code below enforces (ten questions, the default
// vopros.txt, the exit statuses), so a change to one needs a change to the other.
const char* const kHelp = R"(Использование:
  proverka-check [ФАЙЛ]              проверить файл вопросов (по умолчанию vopros.txt)
  proverka-check --convert ВХОД ВЫХОД  перекодировать файл вопросов для программы
  proverka-check --convert БАНК ВЫХОД [--pick 1,4,7-14]
                                     взять десять вопросов из банка Moodle или теста
                                     (текст, CSV, Word, LibreOffice, Excel)
  proverka-check --list БАНК         перечислить вопросы банка
  proverka-check --version           версия программы
  proverka-check --export ФОРМАТ ВОПРОСЫ ВЫХОД
                                     записать вопросы для импорта в Moodle;
                                     ФОРМАТ: gift, aiken или moodle-xml
  proverka-check --protect ПАПКА     защитить папку класса: ученики не прочитают
                                     ответы и не изменят журнал (Linux)
  proverka-check --help              эта справка

Проверка читает файл так же, как программа, и выводит каждую проблему строкой
«ФАЙЛ:СТРОКА: сообщение», а в конце итог. Она сообщает:
  - файла нет или его нельзя прочитать;
  - число строк не кратно 60, и почему: концы строк только LF (файл из Linux
    или macOS), смешанные концы строк, лишняя пустая строка в конце;
  - файл сохранён в UTF-16 (в Блокноте — «Юникод»);
  - номер верного ответа не равен ровно одной цифре от 1 до 4 (пробел,
    ведущий ноль, другой текст): такой вопрос всегда засчитывается неверным;
  - пустой вопрос или вариант ответа;
  - в файле несколько наборов по 60 строк: используется только последний;
  - текст похож на UTF-8, а программа читает Windows-1251;
  - вопрос или вариант, который окно программы обрежет.
Код выхода: 0 — программа покажет файл так, как задумано; 1 — найдены
проблемы; 2 — файл не удалось прочитать.

Перекодирование (--convert) читает ВХОД в UTF-8 (с меткой порядка байтов или
без), в UTF-16 с меткой («Юникод» Блокнота) или в Windows-1251 с любыми
концами строк и записывает ВЫХОД в Windows-1251 с концами строк CR LF; лишние
пустые строки в конце отбрасываются, а пустой последний вариант ответа
остаётся. Символ, которого нет в Windows-1251, останавливает перекодирование
с номером строки и столбца; ВХОД, который не читается как вопросы (целые
наборы по 60 строк, номер верного ответа в начале каждого вопроса), не
записывается. ВЫХОД записывается целиком или не меняется вовсе, поэтому он
может совпадать с ВХОДОМ. Код выхода: 0 — записано; 1 — есть символ, которого
нет в Windows-1251; 2 — файл не удалось прочитать или записать.

Если ВХОД — банк Moodle в формате GIFT, Aiken или Moodle XML или тест,
набранный как обычно: вопросы с номерами («1.», «1)», «Вопрос 1.»), под
каждым варианты, верный отмечен «+» или «*» (неверные «-») либо варианты
с буквами а) б) в) г) и список ответов в конце («Ответы: 1 – в, 2 – а»),
или таблица CSV (через «;», «,» или табуляцию) со строкой заголовков
«Вопрос», «Вариант 1»…«Вариант 4», «Верный» (или Question, A…D, Correct) и
вопросом в каждой строке, или такой же тест в документе Word (.docx) или
LibreOffice (.odt) — с автоматической нумерацией, верным вариантом жирным
шрифтом или подчёркиванием, таблицами — или в таблице Excel (.xlsx) или
LibreOffice (.ods) — это узнаётся по содержимому, --convert берёт из него вопросы с четырьмя
вариантами и одним верным, а остальные пропускает, называя строку (в документе
— абзац) и причину. Из банка, где таких
вопросов больше десяти, берутся первые десять или те, что названы в --pick по
номерам из --list, каждый по одному разу. Меньше десяти — ошибка. Банк больше
4 МБ, документ или таблица больше 32 МБ не читаются.

Выгрузка (--export) записывает десять вопросов в UTF-8 в формате GIFT, Aiken
или Moodle XML как вопросы с одним верным ответом из четырёх. Вопрос, который
Moodle не примет таким, как его видит ученик, останавливает выгрузку с
номером вопроса: номер верного ответа не от 1 до 4, пустой текст, перевод
строки или другой управляющий символ, а для GIFT и Aiken, которые их
отбрасывают, пробел в начале или в конце текста. ВЫХОД записывается
целиком или не меняется вовсе и никогда не заменяет ВОПРОСЫ. Код выхода:
0 — записано; 1 — вопрос нельзя перенести; 2 — файл не удалось прочитать
или записать.

Существующий ВЫХОД заменяется, только если это файл того же рода, что пишет
команда, и его не меняли с тех пор: для --convert — файл вопросов, для
--export — выгрузка этой программы в том же формате. Журнал, страница, таблица,
чужой банк и любой другой файл остаются как были: команда называет файл и
завершается с кодом 2.

Защита папки (--protect) закрывает vopros.txt, журнал и индекс журнала от
учеников: они не могут прочитать файл вопросов, изменить журнал или создать
файл в папке, а тест ведёт для них программа proverka-keeper. В Linux, где
установлен пакет, папка и три файла отдаются группе proverka; запускает
команду владелец папки, входящий в эту группу, или администратор. В Windows,
где установлена служба proverka-keeper (пакет MSI), права NTFS дают учётной
записи службы, NT SERVICE\proverka-keeper, читать vopros.txt и дописывать
журнал и индекс, ученикам — только видеть файлы в папке, а всё — тому, кто
запустил команду, администраторам и системе; запускает её владелец папки.
Недостающие журнал и индекс создаются пустыми; повторный запуск ничего не
меняет. Код выхода: 0 — папка защищена; 2 — защитить не удалось, и сказано
почему.
)";

// The toolkit's own notices (about the session, fonts and so on) mean nothing to a teacher.
void KeepQuiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Ends by saying that the file is unchanged, so call it only while the old contents of `name` are
// still in place. The advice starts as a bare full stop because the message needs an ending even
// when there is nothing to suggest; the two special cases bring their own punctuation.
[[noreturn]] void ThrowCannotWrite(const std::string& name, const Sys::Status& status) {
  std::string advice = ".";
  if (status.reason == Sys::Reason::ReadOnlyFile) advice = ": снимите с него защиту от записи или укажите другой файл.";
  if (status.reason == Sys::Reason::HardLinked) advice = ": запишите результат в новый файл и перенесите его сами.";
  throw FileError("не удалось записать файл «" + name + "»: " + WriteFailure(name, status) + advice + " Файл не изменён.");
}

void Print(const std::string& fileName, const std::vector<Problem>& problems) {
  StandardOutput out;
  for (const Problem& p : problems) {
    out << fileName;
    if (p.line > 0) out << ":" << std::to_string(p.line);
    out << ": " << p.message << "\n";
  }
  if (problems.empty()) {
    out << fileName << ": проблем не найдено, программа покажет 10 вопросов так, как они записаны.\n";
  } else {
    out << fileName << ": " << CountWithNoun(static_cast<long long>(problems.size()), "проблема", "проблемы", "проблем")
        << ".\n";
  }
  // Finishing explicitly lets a report that could not be written surface as a FileError. Check()
  // calls this outside its own try block, so the error travels on to main().
  out.Finish();
}

// Streams the file in chunks through the UTF-16 decoder into a QuestionCheck, which judges the
// text and uses FieldFits to tell what the window would cut off. The headless platform must be
// chosen before the QApplication is built, because Qt picks its platform plugin in that
// constructor.
int Check(const std::string& fileName) {
  // The same labels as the window's, laid out without showing a window.
  UseHeadlessPlatform();
  // Installed before the QApplication so that notices given while Qt starts are silenced too.
  qInstallMessageHandler(KeepQuiet);
  // QApplication keeps a reference to argc and uses argv for as long as it lives. These locals are
  // declared before `app`, so they are destroyed after it.
  int argc = 1;
  char name[] = "proverka-check";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  InstallFontSubstitutes();
  // The window adds a line break after each caption; an empty last line being cut off shows nothing.
  QuestionCheck check(fileName, FieldFits);
  // Text saved as UTF-16 is checked as the Windows-1251 it converts to.
  Utf16Decoder decoder;
  // Lives outside the lambda because it carries state from one piece to the next: a chunk boundary
  // can fall inside a character, which cannot be encoded until it is complete.
  Utf8Chunks text;
  // The argument, decoder.Next(chunk), is evaluated before this body runs. So decoder.Utf16() is
  // asked only after the decoder has seen the chunk, and even the first chunk takes the right
  // branch.
  const auto feed = [&](std::string_view bytes) {
    return decoder.Utf16() ? check.Feed(Cp1251::Encode(text.Next(bytes))) : check.Feed(bytes);
  };
  try {
    InputFile(fileName).Read([&](std::string_view chunk) { return feed(decoder.Next(chunk)); });
    // Whatever the decoder still holds at the end of the file takes the same path as the chunks.
    // This has to come before check.Finish(), or the end of the text would go unchecked.
    feed(decoder.Finish());
    // The text has been checked as if already converted, so the encoding itself must be recorded
    // separately, before Finish() hands over the problems.
    if (decoder.Utf16()) check.SavedAsUtf16();
  } catch (const FileError& e) {
    // An unreadable file is reported on standard output in the same "file: message" form as the
    // problems, while the other commands send such errors to standard error.
    StandardOutput out;
    out << fileName << ": " << e.what() << "\n";
    out.Finish();
    return kCannotRead;
  }
  const std::vector<Problem> problems = check.Finish();
  Print(fileName, problems);
  return problems.empty() ? kClean : kProblems;
}

// A UTF-8 file with a few bytes that are not: converting it as either
// encoding would spoil some of its text, so it waits until they are mended.
int RefuseStrayBytes(const std::string& in, const std::string& out, const EncodingGuess& guess) {
  StandardOutput report;
  for (const StrayByte& b : guess.StrayBytes()) {
    report << in << ":" << std::to_string(b.line) << ":" << std::to_string(b.column) << ": " << StrayByteMessage(b)
           << "\n";
  }
  // It is true that `out` is unchanged because Convert() returns through here before it commits
  // its replacement.
  report << in << ": " << StrayBytesSummary(guess, in) << " " << out << " не изменён.\n";
  report.Finish();
  return kProblems;
}

// Says in `report`, last, that `out` is written; when even that cannot be
// said, the error still says that the file was written.
void SayWritten(StandardOutput& report, const std::string& out, const std::string& what) {
  // By now the file is already in place. The error is rethrown with that fact in front, so the
  // callers still end with status 2 but the teacher knows that the output exists.
  try {
    report << out << ": " << what << "\n";
    report.Finish();
  } catch (const FileError& e) {
    throw FileError("«" + out + "» записан, но сообщить об этом не удалось: " + e.what());
  }
}

// Says what of the bank was left out, each with its line.
void ReportSkipped(StandardOutput& report, const std::string& in, const Bank& bank) {
  for (const SkippedQuestion& s : bank.skipped) {
    report << in << ":" << std::to_string(s.line) << ": пропущен вопрос «" << s.start << "»: " << s.why << ".\n";
  }
  // `skipped` holds the questions described one by one and `moreSkipped` only counts the rest. The
  // true total is their sum: 20 described and 5 more make 25, as ListBank() works it out.
  if (bank.moreSkipped > 0) report << in << ": и ещё пропущено вопросов: " << std::to_string(bank.moreSkipped) << ".\n";
}

// The bank's usable questions, numbered as --pick counts them.
int ListBank(const std::string& in) {
  try {
    // An empty optional means that the contents were not recognised as a bank, which is an error
    // here, whereas Convert() goes on to treat such a file as a plain question file.
    const std::optional<Bank> read = BankInFile(in);
    if (!read) {
      throw FileError(NotABank(in));
    }
    const Bank& bank = *read;
    StandardOutput report;
    for (std::size_t i = 0; i < bank.usable.size(); ++i) {
      const BankQuestion& q = bank.usable[i];
      // The printed number is the index plus one, and ImportBank() subtracts that one again, so
      // the two must keep the same order and base. `right` also counts from 1: a right answer of 3
      // is options[2].
      report << std::to_string(i + 1) << ". " << q.text << " (" << BankPlaceName(bank.format) << " " << std::to_string(q.line) << "; верный "
             << std::to_string(q.right) << ": " << q.options[static_cast<std::size_t>(q.right - 1)] << ")\n";
    }
    ReportSkipped(report, in, bank);
    report << in << ": банк " << BankFormatName(bank.format) << ", пригодных вопросов: "
           << std::to_string(bank.usable.size()) << ", пропущено: "
           << std::to_string(static_cast<long long>(bank.skipped.size()) + bank.moreSkipped) << ".\n";
    report.Finish();
    // Skipped questions, or even no usable ones, do not change the status: the listing itself
    // succeeded.
    return kClean;
  } catch (const FileError& e) {
    std::cerr << e.what() << "\n";
    return kCannotRead;
  }
}

// The numbers named more than once, in order: "1, 2, 5".
std::string Repeated(const std::vector<int>& picked) {
  // Sorts a copy, which puts equal numbers side by side and leaves the caller's order alone.
  std::vector<int> sorted = picked;
  std::sort(sorted.begin(), sorted.end());
  std::string repeated;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    // A number is added only at its second occurrence. For 2, 1, 2, 1, 1, sorted as 1, 1, 1, 2, 2,
    // index 1 adds "1", index 2 is skipped as a third copy, index 3 differs from its neighbour and
    // index 4 adds "2", giving "1, 2". The test i > 1 keeps i - 2 within the vector.
    if (sorted[i] != sorted[i - 1] || (i > 1 && sorted[i] == sorted[i - 2])) continue;
    repeated += (repeated.empty() ? "" : ", ") + std::to_string(sorted[i]);
  }
  return repeated;
}

// Ten questions of a bank as the program's question file: those --pick
// names, or else the first ten.
int ImportBank(const std::string& in, const std::string& out, const Bank& bank, const std::optional<std::string>& pick) {
  // The output is judged before anything is reported or built. The bank is named here as an input,
  // so that it cannot be taken as the output as well.
  GuardOutput(out, QuestionFileKind(), {{in, "банк"}},
              "Укажите ВЫХОДОМ файл вопросов или новый файл, например: proverka-check --convert " + in + " vopros.txt");
  StandardOutput report;
  // Comes before the questions are counted, so when fewer than ten are usable the reasons stand
  // above that message.
  ReportSkipped(report, in, bank);
  const int usable = static_cast<int>(bank.usable.size());
  std::vector<int> chosen;
  if (pick) {
    const Pick picked = ParsePick(*pick, usable);
    const std::string listed = " (номера показывает proverka-check --list " + in + ").";
    // The checks go from form to count to repeats. "1,1,2-9" names ten numbers, so it passes the
    // count and is stopped only by the check for repeats. Indexing `usable` further down relies on
    // these numbers lying between 1 and `usable`.
    if (!picked.wrong.empty()) throw FileError("--pick " + *pick + ": " + picked.wrong + listed);
    if (picked.numbers.size() != QuestionTable::kRecords) {
      throw FileError("--pick " + *pick + ": названо вопросов " + std::to_string(picked.numbers.size()) +
                      ", а нужно ровно десять из " + std::to_string(usable) + " пригодных, например 1-10" + listed);
    }
    if (const std::string repeated = Repeated(picked.numbers); !repeated.empty()) {
      // Repeated() puts a comma only between numbers, so a list without one names a single
      // question and takes the singular wording.
      const bool one = repeated.find(',') == std::string::npos;
      throw FileError("--pick " + *pick + ": " + (one ? "вопрос " : "вопросы ") + repeated +
                      (one ? " назван" : " названы") + " больше одного раза, а в тесте нужны десять разных вопросов" + listed);
    }
    // The order is kept as it stands in `numbers`, and it becomes the order of the questions in
    // the file.
    chosen = picked.numbers;
  } else if (usable < QuestionTable::kRecords) {
    // Without --pick, too few questions is a finding about the bank and gives status 1. With
    // --pick the same bank ends in an error and status 2, since ten different numbers cannot be
    // found among, say, eight.
    report << in << ": в банке пригодных вопросов " << std::to_string(usable) << ", а в тесте их десять. " << out
           << " не изменён.\n";
    report.Finish();
    return kProblems;
  } else {
    // Counts from 1 like the numbers of --pick, so both ways of choosing share the indexing below.
    for (int n = 1; n <= QuestionTable::kRecords; ++n) chosen.push_back(n);
    if (usable > QuestionTable::kRecords) {
      report << in << ": пригодных вопросов " << std::to_string(usable)
             << ", взяты первые десять; другие можно выбрать с --pick (номера: proverka-check --list " << in << ").\n";
    }
  }
  QuestionSet set;
  // Both branches that get here leave kRecords numbers in `chosen`, one for each place in the set.
  // A chosen 7 is usable[6].
  for (std::size_t i = 0; i < set.size(); ++i) {
    const BankQuestion& q = bank.usable[static_cast<std::size_t>(chosen[i] - 1)];
    set[i] = {q.text, q.options, q.right};
  }
  // Finds a character that Windows-1251 lacks before anything is written. The question number
  // found counts within the set, so it is traced back in two steps: question 3 is chosen[2], and
  // if that holds 14, the line comes from usable[13]. The teacher is thus sent to the right line
  // of the bank.
  if (const auto at = FindUnencodable(set)) {
    const BankQuestion& q = bank.usable[static_cast<std::size_t>(chosen[static_cast<std::size_t>(at->question - 1)] - 1)];
    report << in << ":" << std::to_string(q.line) << ": символ «" << at->found.character
           << "»: этой буквы нет в кодировке файла (Windows-1251). Замените его в банке. " << out << " не изменён.\n";
    report.Finish();
    return kProblems;
  }
  // The first step that touches `out`; the returns and errors above leave it as it was.
  if (const Sys::Status s = Sys::ReplaceWhole(out, QuestionFileBytesOf(set)); !s.Ok()) ThrowCannotWrite(out, s);
  SayWritten(report, out, std::string("записан из банка ") + BankFormatName(bank.format) + ": десять вопросов, Windows-1251, CR LF.");
  return kClean;
}

// Two passes: the first finds the encoding, the second converts; the file must
// not change in between. OUT is replaced only once all of it is written.
int Convert(const std::string& in, const std::string& out, const std::optional<std::string>& pick) {
  try {
    // Asked before the search for a bank, so a journal gets a message of its own instead of being
    // judged as questions.
    if (LooksLikeJournal(in)) {
      throw FileError("«" + in + "» — журнал, а не файл вопросов: перекодируется файл вопросов, например: "
                      "proverka-check --convert vopros.txt vopros.txt");
    }
    // A bank of Moodle's is told by its content, within the size a bank may have.
    if (const std::optional<Bank> bank = BankInFile(in)) return ImportBank(in, out, *bank, pick);
    // A bank has already been dealt with above, so --pick has nothing to choose from here and is
    // refused rather than ignored.
    if (pick) throw FileError("--pick выбирает вопросы банка или теста, а в «" + in + "» их не найдено.");
    // The list of inputs is empty, unlike in ImportBank(), because a question file may be
    // converted onto itself.
    GuardOutput(out, QuestionFileKind(), {}, "Укажите ВЫХОДОМ файл вопросов или новый файл, например: proverka-check --convert " +
                                                 in + " vopros.txt");
    // Collects the new contents while `out` keeps the old ones until Commit(). That is what lets
    // `in` and `out` be the same file, and lets any return or error before the commit leave it
    // unchanged.
    Sys::Replacement replacement;
    if (const Sys::Status s = replacement.Begin(out); !s.Ok()) ThrowCannotWrite(out, s);
    InputFile input(in);
    EncodingGuess guess;
    // The first pass only feeds the guess. The snapshot it returns is compared with that of the
    // second pass.
    const Sys::Snapshot first = input.ReadText([&guess](std::string_view chunk) { return guess.Feed(chunk); });
    guess.Finish();
    if (guess.Result() == EncodingGuess::Encoding::Utf8WithStrayBytes) return RefuseStrayBytes(in, out, guess);
    QuestionFileShape shape;
    // Each converted piece goes to `shape` and then to the replacement, so the shape is judged on
    // the very bytes that are written and not on those of the input. A failed write throws out of
    // the converter and ends the conversion.
    QuestionFileConverter converter(guess.Utf8(), [&replacement, &out, &shape](std::string_view piece) {
      shape.Feed(piece);
      if (const Sys::Status s = replacement.Write(piece); !s.Ok()) ThrowCannotWrite(out, s);
    });
    const Sys::Snapshot second = input.ReadText([&converter](std::string_view chunk) {
      converter.Feed(chunk);
      return true;
    });
    // The encoding was guessed from the first reading and is valid only for the same bytes. If the
    // file was saved in between, the converted text may be a mixture, so it is dropped.
    if (!(first == second)) {
      throw FileError("файл «" + in + "» изменился, пока его перекодировали: " + out +
                      " не изменён. Дождитесь, когда его закончат сохранять, и повторите.");
    }
    // Must come before shape.Fault(): the converter may still pass on its last piece here, and the
    // shape has to have seen the whole output before it is judged.
    converter.Finish();
    // Only questions are written: any other text would take the place of a question file.
    if (const std::optional<std::string> fault = shape.Fault()) {
      throw FileError("«" + in + "» не похож на файл вопросов: " + *fault + ". " + out + " не изменён.");
    }
    // The only step that puts the new text in place of the old, and so the last one before the
    // success is reported.
    if (const Sys::Status s = replacement.Commit(); !s.Ok()) ThrowCannotWrite(out, s);
    StandardOutput report;
    SayWritten(report, out, "записан в Windows-1251 с концами строк CR LF.");
    return kClean;
  } catch (const Unencodable& e) {
    // A character that cannot be encoded is a finding about the text, so it goes to standard
    // output as "file:line:column" with status 1. Other failures go to standard error with status
    // 2.
    std::cout << in << ":" << e.line << ":" << e.column << ": " << e.what() << " " << out << " не изменён.\n";
    return kProblems;
  } catch (const FileError& e) {
    std::cerr << e.what() << "\n";
    return kCannotRead;
  }
}

// The questions for Moodle, written whole or not at all, never over them.
int Export(const std::string& formatName, const std::string& in, const std::string& out) {
  // An unknown format is refused before either file is looked at.
  const std::optional<ExportFormat> format = ExportFormatNamed(formatName);
  if (!format) {
    std::cerr << "Неизвестный формат «" << formatName << "»: укажите gift, aiken или moodle-xml.\n";
    return kCannotRead;
  }
  try {
    // The kind expected of an existing output depends on the format, so a GIFT export does not
    // pass for an Aiken one. Naming the question file as an input keeps it from being replaced.
    GuardOutput(out, BankKind(*format), {{in, "файл вопросов"}},
                "Укажите ВЫХОДОМ новый файл, например: proverka-check --export " + formatName + " " + in +
                    " вопросы-" + formatName + ".txt");
    // The whole text is built in memory first. A question that cannot be exported therefore throws
    // before `out` is touched, which the message in the handler below relies on.
    const std::string text = ExportQuestions(LoadQuestions(in), *format);
    if (const Sys::Status s = Sys::ReplaceWhole(out, text); !s.Ok()) ThrowCannotWrite(out, s);
    StandardOutput report;
    SayWritten(report, out, "записан для импорта в Moodle, вопросов: 10.");
    return kClean;
  } catch (const NotExportable& e) {
    std::cout << in << ": " << e.what() << " " << out << " не изменён.\n";
    return kProblems;
  } catch (const FileError& e) {
    std::cerr << e.what() << "\n";
    return kCannotRead;
  }
}

// Says what protecting the folder did: 0 protected, now or already; 2 not.
int Protect(const std::string& folder) {
  // The outcome arrives as a flag and a ready sentence; this function only chooses the stream and
  // the status.
  const FolderProtectionReport report = ProtectClassFolder(folder);
  if (!report.done) {
    std::cerr << report.said << "\n";
    return kCannotRead;
  }
  try {
    StandardOutput out;
    out << report.said << "\n";
    out.Finish();
  } catch (const FileError& e) {
    // Status 2 here does not mean that the folder is open: the protection is in place and only the
    // message was lost, so the error text says so.
    std::cerr << "Папка защищена, но сообщить об этом не удалось: " << e.what() << "\n";
    return kCannotRead;
  }
  return kClean;
}

// The first line of the answer to arguments, at least one, that fit no form
// of the command.
std::string WhatIsWrong(const std::vector<std::string>& args) {
  // Keep these forms in step with the tests in main() and with kHelp: they are shown when the
  // option is known but its arguments do not fit.
  static const std::pair<const char*, const char*> kForms[] = {
      {"--convert", "proverka-check --convert ВХОД ВЫХОД [--pick 1,4,7-14]"},
      {"--list", "proverka-check --list БАНК"},
      {"--export", "proverka-check --export ФОРМАТ ВОПРОСЫ ВЫХОД"},
      {"--protect", "proverka-check --protect ПАПКА"}};
  const std::string& first = args[0];
  const auto pick = std::find(args.begin(), args.end(), "--pick");
  // --pick belongs at index 3, after the option and the two files. "--convert --pick 1-10 A B" has
  // it at index 1 and gets this advice, while "--convert A B --pick", with its numbers missing,
  // has it in place and falls through to the general form.
  if (first == "--convert" && pick != args.end() && pick - args.begin() != 3) {
    return "--pick ставится после ВХОДА и ВЫХОДА: proverka-check --convert БАНК ВЫХОД --pick 1-10";
  }
  for (const auto& [option, form] : kForms) {
    if (first == option) return "у " + first + " не те аргументы, нужно так: " + form;
  }
  // rfind with position 0 can match only at the start, so this is a test for the prefix.
  if (first.rfind("--", 0) == 0) return "неизвестный ключ «" + first + "»";
  // Reads args[1], so there must be at least two arguments. main() ensures it: a single argument
  // gets to this function only if it begins with "--", and then a return above has already
  // answered.
  return "проверяется один файл за раз, а названо " + std::to_string(args.size()) + ": «" + first + "», «" + args[1] + "»" +
         (args.size() > 2 ? " и другие" : "");
}

}  // namespace

int main(int argc, char* argv[]) {
  // Made before anything is printed and kept until main() returns, so that it covers the output of
  // whichever command runs.
  const Sys::Utf8Console console;
  const std::vector<std::string> args = Sys::Arguments(argc, argv);
  if (const std::optional<int> answered = AnswerHelpOrVersion(args, "proverka-check", kHelp)) return *answered;
  // With no arguments this is empty and matches no option, so control falls through to checking
  // the default file.
  const std::string first = args.empty() ? "" : args[0];
  if (first == "--convert" && args.size() == 3) return Convert(args[1], args[2], std::nullopt);
  if (first == "--convert" && args.size() == 5 && args[3] == "--pick") return Convert(args[1], args[2], args[4]);
  if (first == "--list" && args.size() == 2) return ListBank(args[1]);
  if (first == "--export" && args.size() == 4) return Export(args[1], args[2], args[3]);
  if (first == "--protect" && args.size() == 2) return Protect(args[1]);
  // Stands after the complete forms, so what gets here is an option with the wrong arguments, an
  // unknown option or several file names. A lone name beginning with "--" is taken for an option,
  // not for a file.
  if (args.size() > 1 || first.rfind("--", 0) == 0) return Misused("proverka-check", WhatIsWrong(args));
  try {
    return Check(args.empty() ? "vopros.txt" : first);
  } catch (const FileError& e) {  // the report itself could not be written
    std::cerr << e.what() << "\n";
    return kCannotRead;
  }
}
