// proverka-report: the journal as a table, one row per test, as a
// summary per question, or as a page to look at and print.
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClassGrades.h"
#include "ClassList.h"
#include "ClassPage.h"
#include "ClassResults.h"
#include "CommandLine.h"
#include "ClassWorkbook.h"
#include "FileError.h"
#include "FileStream.h"
#include "JournalReport.h"
#include "LessonFollow.h"
#include "LessonRoll.h"
#include "SystemProcess.h"

namespace {

// The first warnings are shown in full; the rest are only counted.
constexpr long long kWarningsShown = 20;

// The defaults and limits told here stand in the code as well: test_rez.txt in Options, two looks
// a second in Follow, exit code 2 in main. A change to one needs a change to the other.
const char* const kHelp =
    "Использование:\n"
    "  proverka-report [--key ВОПРОСЫ] [ЖУРНАЛ]              таблица CSV, строка на каждый тест\n"
    "  proverka-report --key ВОПРОСЫ --questions [ЖУРНАЛ]    таблица CSV, строка на каждый вопрос\n"
    "  proverka-report --html СТРАНИЦА [--key ВОПРОСЫ] [ЖУРНАЛ]  страница с итогами\n"
    "  proverka-report --xlsx ТАБЛИЦА [--key ВОПРОСЫ] [ЖУРНАЛ]   таблица Excel (.xlsx)\n"
    "  proverka-report --follow [--key ВОПРОСЫ] [ЖУРНАЛ]     урок по ходу: кто начал, ответил, закончил\n"
    "  proverka-report --grades [--key ВОПРОСЫ] [ЖУРНАЛ]     ведомость: строка на каждого ученика из списка\n"
    "  proverka-report --version                             версия программы\n"
    "Читает журнал (по умолчанию test_rez.txt). Таблица CSV в UTF-8: строка\n"
    "заголовков, затем по строке на каждый тест — номер запуска программы, номер\n"
    "теста в запуске, имя, десять ответов, оценку и замечание. У незаконченного теста\n"
    "оценка пуста. Рядом с журналом читается его индекс (test_rez.idx для test_rez.txt):\n"
    "по нему каждый ответ относится к своему ученику, даже если класс проходил тест\n"
    "одновременно из одной папки, а у теста, строки которого изменили после записи,\n"
    "в замечании сказано «изменено после записи». Без индекса (копия журнала без него,\n"
    "старый журнал) у тестов, шедших одновременно, есть имя и оценка, а ответы, которые\n"
    "нельзя отнести к тесту, не указаны; об этом говорит замечание. Ячейки, которые\n"
    "таблица приняла бы за формулу (начинаются с =, +, -, @), начинаются с апострофа.\n"
    "С --key ответы сверяются с файлом вопросов: в таблице появляется число верных\n"
    "ответов, а --questions выводит по каждому вопросу, сколько ответов и сколько\n"
    "из них верных, сколько выбрали каждый вариант и различение (доля верных среди\n"
    "27 % лучших тестов минус доля среди 27 % худших), а последней строкой —\n"
    "надёжность теста (KR-20), всё по законченным тестам, в которых известны все десять\n"
    "ответов. Файл сверяется в нынешнем виде: если его меняли после тестов,\n"
    "верные ответы тех тестов могли быть другими.\n"
    "--html записывает страницу: таблицу тестов, оценки и (с --key) долю верных ответов\n"
    "на каждый вопрос, от самого трудного, и анализ вопросов; она открывается в любом браузере без сети и\n"
    "печатается на A4. СТРАНИЦА записывается целиком или не меняется вовсе.\n"
    "--xlsx записывает книгу для Excel и LibreOffice: лист «Результаты» с теми же столбцами,\n"
    "что и CSV (оценки и числа — числами, имена — текстом), и с --key лист «Вопросы» с\n"
    "анализом вопросов. Она тоже записывается целиком или не меняется вовсе; заменить\n"
    "можно только таблицу, записанную этой программой.\n"
    "Существующий файл страницы или таблицы заменяется, только если его записала эта\n"
    "программа и с тех пор его не меняли; любой другой файл остаётся как был (код 2).\n"
    "Строки журнала, которые не удалось разобрать, перечисляются в stderr с номерами.\n"
    "--follow следит за журналом во время урока: сначала выводит тесты, которые идут,\n"
    "затем по строке на каждое событие, как только оно записано (проверка дважды в секунду,\n"
    "так что видны и ученики на других компьютерах сетевой папки): время, событие (идёт,\n"
    "начат, ответ, закончен, закрыт), номер теста, имя и подробности, через табуляцию; с --key\n"
    "сказано, верен ли ответ. Журнал можно создать, заменить или укоротить во время\n"
    "слежения: об этом сказано в stderr, и он читается заново. Ничего не записывает.\n"
    "Со списком класса spisok.txt рядом с журналом в начале выводится по строке\n"
    "«не начинал(а)» на каждого ученика, который ещё не начал тест, а у строки, имя\n"
    "в которой написано не так, как в списке, последнее поле говорит, кто это по списку,\n"
    "или «нет в списке».\n"
    "Заканчивается по Ctrl+C с кодом 0.\n"
    "--grades выводит ведомость для электронного журнала школы или Moodle по списку\n"
    "класса spisok.txt рядом с журналом (по ученику в строке: фамилия и имя, за ними\n"
    "через «;» или табуляцию что угодно — почта, логин, номер, — первая строка может\n"
    "быть заголовком): столбцы списка как есть, оценку последнего законченного теста\n"
    "(с --key и число верных ответов в нём), сколько тестов закончено, лучшую оценку и\n"
    "замечание («не проходил(а)», «последний тест не закончен», имя, набранное с ошибкой);\n"
    "затем имена, которых нет в списке. Имена сравниваются без учёта регистра, ё и е,\n"
    "лишних пробелов, порядка слов и пропущенного отчества; одна неверная буква\n"
    "засчитывается, только если так близко одно имя из списка.\n";

// As Parse returns it, at most one of page, workbook, questions, follow and grades is set; with
// none of them main falls through to Table, a row per test. The key may go with any of them.
struct Options {
  std::string journal = "test_rez.txt";
  std::optional<std::string> key;
  std::optional<std::string> page;
  std::optional<std::string> workbook;
  bool questions = false;
  bool follow = false;
  bool grades = false;
};

// The options, or nothing, with what is wrong in `wrong`, when they do not
// make sense together.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string& wrong) {
  Options options;
  // The journal's name has a default, so its string cannot tell whether one was given; naming
  // test_rez.txt itself twice is still refused.
  bool journalGiven = false;
  // Takes the argument after the option as its value and steps i over it: for "--key vopros.txt"
  // at 0 and 1, i becomes 1 and the loop's own step goes on to 2, so the file name is not read as
  // the journal. The value is taken as it stands, even if it begins with "--". False means `wrong`
  // has been filled in.
  const auto value = [&](std::size_t& i, std::optional<std::string>& into, const char* what) {
    if (into) {
      wrong = "«" + args[i] + "» указан дважды";
    } else if (i + 1 >= args.size()) {
      wrong = "после «" + args[i] + "» нужно " + what;
    } else {
      into = args[++i];
    }
    return wrong.empty();
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--key") {
      if (!value(i, options.key, "имя файла вопросов")) return std::nullopt;
    } else if (arg == "--html") {
      if (!value(i, options.page, "имя файла страницы")) return std::nullopt;
    } else if (arg == "--xlsx") {
      if (!value(i, options.workbook, "имя файла таблицы")) return std::nullopt;
    } else if (arg == "--questions") {
      options.questions = true;
    } else if (arg == "--follow") {
      options.follow = true;
    } else if (arg == "--grades") {
      options.grades = true;
    } else if (arg.rfind("--", 0) == 0) {
      // Tested after the known options, so an option added later needs its branch above this one.
      // One dash alone does not count: "-x" goes on to be the journal's name.
      wrong = "неизвестный ключ «" + arg + "»";
      return std::nullopt;
    } else if (journalGiven) {
      wrong = "журнал назван дважды: «" + options.journal + "» и «" + arg + "»";
      return std::nullopt;
    } else {
      options.journal = arg;
      journalGiven = true;
    }
  }
  const std::pair<bool, const char*> kinds[] = {{options.page.has_value(), "--html"}, {options.workbook.has_value(), "--xlsx"},
                                                {options.questions, "--questions"}, {options.follow, "--follow"},
                                                {options.grades, "--grades"}};
  std::vector<const char*> chosen;
  for (const auto& [given, name] : kinds) {
    if (given) chosen.push_back(name);
  }
  // The message names two even if more were given, in the order of `kinds`, not of the command
  // line: "--grades --html p" is told as --html and --grades.
  if (chosen.size() > 1) {
    wrong = std::string("«") + chosen[0] + "» и «" + chosen[1] + "» вместе не выводятся: выберите что-то одно";
    return std::nullopt;
  }
  // Table dereferences the key for the question summary without looking, and relies on this
  // refusal.
  if (options.questions && !options.key) {
    wrong = "для --questions нужен файл вопросов: добавьте --key vopros.txt";
    return std::nullopt;
  }
  return options;
}

// Warnings about the journal's lines, to stderr, the first ones in full.
class Warnings {
 public:
  explicit Warnings(std::string journal) : journal_(std::move(journal)) {}
  // The callers pass this through std::ref, so that the count lands in the object whose Finish
  // they call and not in a copy.
  void operator()(const JournalWarning& w) {
    // Counting goes on past the limit for Finish to use: of 23 warnings, 20 are printed and Finish
    // tells of 3 more.
    if (++count_ > kWarningsShown) return;
    // A warning about the journal as a whole has no line.
    std::cerr << journal_;
    if (w.line != 0) std::cerr << ":" << w.line;
    std::cerr << ": " << w.message << "\n";
  }
  void Finish() const {
    if (count_ > kWarningsShown) std::cerr << journal_ << ": и ещё " << count_ - kWarningsShown << " таких строк.\n";
  }

 private:
  std::string journal_;
  long long count_ = 0;
};

// Where the index left some of the journal to the journal alone, stderr says
// how much, as the page and the workbook always do.
void SayCoverage(const std::string& journal, const JournalNotices& notices) {
  if (notices.indexed && notices.index.matched < notices.index.operations) {
    std::cerr << journal << ": " << notices.Sentences().front() << "\n";
  }
}

int Table(const Options& options) {
  const std::unique_ptr<AnswerKey> key = LoadKey(options.key);
  StandardOutput out;
  Warnings warnings(options.journal);
  InputFile input(options.journal);
  JournalNotices notices;
  if (options.questions) {
    // The questions' figures need the whole journal, so they are printed after the reading; the
    // rows of the other branch go out as the tests come, and a failure midway can leave some
    // already written.
    ClassSummary summary;
    notices = ReadTests(input, [&](const JournalTest& test) { summary.Add(test, key.get()); }, std::ref(warnings));
    out << QuestionSummaryCsv(summary, *key);
  } else {
    out << CsvHeader(key != nullptr);
    std::string row;
    notices = ReadTests(
        input,
        [&](const JournalTest& test) {
          // One string serves all the rows; uncleared, it would print the earlier rows again with
          // each new one.
          row.clear();
          // Without a key the count is nullopt, not zero, and CsvHeader above got the same
          // condition; the two must agree for the columns to line up.
          AppendCsvRow(row, test, key ? std::optional(RightAnswers(test, *key)) : std::nullopt);
          out << row;
        },
        std::ref(warnings));
  }
  out.Finish();
  warnings.Finish();
  SayCoverage(options.journal, notices);
  return 0;
}

// A row per student of the class list beside the journal, for the register.
int Grades(const Options& options) {
  // The list is asked for before the key and the journal are opened, so a missing one ends the
  // command at once; main prints the error and returns 2.
  const std::string listName = ClassListBeside(options.journal);
  const std::optional<ClassList> list = ReadClassList(listName);
  if (!list) {
    throw FileError("Нет списка класса «" + listName + "»: --grades выводит по строке на каждого ученика из него. "
                    "Положите рядом с журналом spisok.txt: по ученику в строке, сначала фамилия и имя.");
  }
  const std::unique_ptr<AnswerKey> key = LoadKey(options.key);
  // Gathers across the whole journal, since a student's later test can still change the row; hence
  // Csv comes after ReadTests, and the key, passed as a raw pointer, must live until then.
  ClassGrades grades(*list, key.get());
  Warnings warnings(options.journal);
  InputFile input(options.journal);
  const JournalNotices notices = ReadTests(input, [&grades](const JournalTest& test) { grades.Add(test); }, std::ref(warnings));
  // Made after the reading, so a journal that cannot be read puts no part of the register on
  // stdout.
  StandardOutput out;
  out << grades.Csv();
  out.Finish();
  warnings.Finish();
  SayCoverage(options.journal, notices);
  return 0;
}

// The command that writes `option`'s file afresh, for a refusal to suggest.
std::string Retry(const Options& options, const std::string& option, const std::string& example) {
  return "Запишите её в новый файл, например: proverka-report " + option + " " + example +
         (options.key ? " --key " + *options.key : "") + " " + options.journal;
}

// The page or the workbook, with the journal's warnings on stderr and a line
// saying what was written.
int Document(const Options& options) {
  Warnings warnings(options.journal);
  const bool page = options.page.has_value();
  // main calls this with a page or a workbook given, and Parse refuses both at once, so without a
  // page the workbook is there to dereference.
  const std::string& name = page ? *options.page : *options.workbook;
  JournalNotices notices;
  const long long rows =
      page ? WriteClassPage(name, options.journal, options.key, std::ref(warnings),
                            Retry(options, "--html", "итоги.html"), nullptr, &notices)
           : WriteClassWorkbook(name, options.journal, options.key, std::ref(warnings),
                                Retry(options, "--xlsx", "итоги.xlsx"), nullptr, &notices);
  warnings.Finish();
  SayCoverage(options.journal, notices);
  // Reached after the writer has returned: if it throws, no line claims a file was written.
  StandardOutput report;
  report << name << (page ? ": страница записана" : ": таблица записана") << ", тестов: " << std::to_string(rows)
         << ".\n";
  report.Finish();
  return 0;
}

// The local time of day, for each line of the lesson.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  // Room for "12:34:56" and its end, with some to spare. Zeroed, so that a failed localtime gives
  // an empty text.
  char text[16] = {};
  if (const std::tm* local = std::localtime(&now); local != nullptr) std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}

// Until Ctrl+C: a look twice a second, each event printed and sent at once.
int Follow(const Options& options) {
  constexpr int kLookMs = 500;
  const std::unique_ptr<AnswerKey> key = LoadKey(options.key);
  Sys::StopRequest stop;
  StandardOutput out;
  const auto print = [&out](const std::string& line) {
    out << Now() << "\t" << line << "\n";
    out.Flush();
  };
  // With a class list beside the journal, each line says what the list
  // says of its name, and those who have not started are told at the start.
  const std::optional<ClassList> list = ReadClassList(ClassListBeside(options.journal));
  std::optional<LessonRoll> roll;
  // The roll takes its list by value, so it works on a copy; without a list it stays empty and the
  // lines carry no remark.
  if (list) roll.emplace(*list);
  // Saw marks the student as well as wording the remark, so a line printed without this would
  // leave its student among those not started. The tab comes only with a remark: an empty one adds
  // no field.
  const auto remark = [&roll](const LessonTest& test) {
    const std::string said = roll ? roll->Saw(test.name) : std::string();
    return said.empty() ? said : "\t" + said;
  };
  LessonFollower follower(
      options.journal, [&](const LessonEvent& event) { print(FollowLine(event, key.get()) + remark(event.test)); },
      [](const std::string& notice) { std::cerr << notice << "\n" << std::flush; });
  do {
    // In a do-while, `continue` goes to the condition, so a look that returns false still waits
    // before the next.
    if (!follower.Look()) continue;
    // These remarks mark the students whose tests are under way, so this has to run before
    // NotStarted is asked.
    for (const LessonTest* test : follower.Open()) print(InProgressLine(*test, key.get()) + remark(*test));
    if (roll) {
      // The empty fields keep the columns of the other lines: time, event, test number, name,
      // details.
      for (const std::string& name : roll->NotStarted()) print("не начинал(а)\t\t" + name + "\t");
    }
  } while (!stop.Wait(follower.Behind() ? 0 : kLookMs));
  out.Finish();
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const Sys::Utf8Console console;
  const std::vector<std::string> args = Sys::Arguments(argc, argv);
  // Parse has no branch for --version and would refuse it as unknown, so this comes first.
  if (const std::optional<int> answered = AnswerHelpOrVersion(args, "proverka-report", kHelp)) return *answered;
  std::string wrong;
  const std::optional<Options> options = Parse(args, wrong);
  if (!options) return Misused("proverka-report", wrong);
  try {
    // Parse let through at most one of these, so their order decides nothing; --questions is
    // handled inside Table.
    if (options->follow) return Follow(*options);
    if (options->grades) return Grades(*options);
    return options->page || options->workbook ? Document(*options) : Table(*options);
  } catch (const FileError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}
