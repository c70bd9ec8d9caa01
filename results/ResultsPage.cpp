/*
 * Builds the results page as HTML text in pieces for the caller to join: Start, then a row per
 * test, then End. Start needs the finished summary, since totals and charts stand above the rows,
 * and it leaves the table open for End to close. One Notes object goes through the rows and on to
 * End: a row shows a remark's number and End prints the remark itself. A null key leaves out the
 * question chart, the analysis and the column of right answers.
 */
#include "ResultsPage.h"

#include <algorithm>
#include <vector>

#include "Markup.h"

namespace ResultsPage {
namespace {

constexpr int kQuestions = QuestionTable::kRecords;

// On paper the page's own margins; on a screen, room from the window's edge.
// A heading stays with what it heads, and the item analysis with the notes
// that explain its numbers.
const char* const kStyle = R"(
@page { size: A4; margin: 12mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 11pt; color: #111; margin: 0;
       print-color-adjust: exact; -webkit-print-color-adjust: exact; }
@media screen { body { margin: 2em 2.5em; } }
h1 { font-size: 16pt; } h2 { font-size: 13pt; margin-top: 1.2em; break-after: avoid; page-break-after: avoid; }
table { border-collapse: collapse; font-size: 8pt; max-width: 100%; }
th, td { border: 1px solid #999; padding: 1px 3px; text-align: center; white-space: nowrap; }
td.name { text-align: left; white-space: normal; overflow-wrap: anywhere; min-width: 12em; max-width: 24em; }
td.note { white-space: normal; overflow-wrap: anywhere; max-width: 10em; }
td.right { background: #d8f0d8; } td.wrong { background: #f6d5d3; }
thead { display: table-header-group; }
tr { break-inside: avoid; }
table.chart { font-size: 10pt; margin: 0.3em 0; }
table.chart th, table.chart td { border: none; padding: 2px 6px 2px 0; vertical-align: middle; }
table.chart th { font-weight: normal; text-align: left; white-space: normal; min-width: 6em; max-width: 22em; }
table.chart td { text-align: left; }
.bar { display: inline-block; height: 14px; vertical-align: middle; margin-right: 6px; }
.grade-bar { background: #3b6fb6; } .question-bar { background: #2e8b57; }
.note { font-size: 9pt; color: #444; }
.notice { font-size: 10pt; border-left: 3px solid #b58900; padding-left: 6px; margin: 0.3em 0; }
h2.ledger { break-before: page; page-break-before: always; }
section.analysis { break-inside: avoid; page-break-inside: avoid; }
table.ledger td { text-align: left; white-space: normal; }
)";

std::string Number(long long n) { return std::to_string(n); }

// Bars of a chart, each a label, a bar as long as its value's share of
// `largest`, and the value written after it.
struct Bar {
  std::string label;
  long long value = 0;
  long long largest = 1;
  std::string text;  // written after the bar
};

// A table of rows, so that a label as long as a question's whole text wraps
// beside its bar; a screen reader reads it as the table it is.
std::string Chart(const std::string& title, const std::string& barClass, const std::vector<Bar>& bars) {
  std::string chart = "<table class=\"chart\" aria-label=\"" + Escape(title) + "\">\n";
  for (const Bar& bar : bars) {
    // Multiplied before dividing, as whole numbers would round a share below one to zero: 3 of 4
    // gives three quarters of kBarWidth, rounded down. When nothing was counted, `largest` is 0
    // and the bar has no length.
    const long long length = bar.largest > 0 ? bar.value * kBarWidth / bar.largest : 0;
    // The label and the text are escaped here, so callers pass them plain; barClass goes in as it
    // is and must be a plain class name.
    chart += "<tr><th scope=\"row\">" + Escape(bar.label) + "</th><td><div class=\"bar " + barClass +
             "\" style=\"width: " + Number(length) + "px\"></div>" + Escape(bar.text) + "</td></tr>\n";
  }
  return chart + "</table>\n";
}

std::string GradeChart(const ClassSummary& summary) {
  // The commonest grade sets the scale, so its bar is the full width and the others are shares of
  // it. Grades nobody got keep their row, with a bar of 0.
  long long largest = 0;
  for (int g = ClassSummary::kLowestGrade; g <= ClassSummary::kHighestGrade; ++g) {
    largest = std::max(largest, summary.WithGrade(g));
  }
  std::vector<Bar> bars;
  for (int g = ClassSummary::kHighestGrade; g >= ClassSummary::kLowestGrade; --g) {
    bars.push_back({"оценка " + Number(g), summary.WithGrade(g), largest, Number(summary.WithGrade(g))});
  }
  return Chart("Сколько тестов получили каждую оценку", "grade-bar", bars);
}

// "3. Какая планета ближе всего к Солнцу?": which question, in its own words.
std::string QuestionLabel(const AnswerKey& key, int question) { return Number(question) + ". " + key.Text(question); }

std::string QuestionChart(const ClassSummary& summary, const AnswerKey& key) {
  std::vector<Bar> bars;
  for (const ClassSummary::Question& q : summary.HardestFirst()) {
    // Half the divisor is added to round to the nearest per cent: 2 of 3 is (200 + 1) / 3 = 67,
    // where plain division gives 66. A question with no answers is told in words and never reaches
    // the division.
    const std::string text = q.answered == 0 ? "нет ответов"
                                             : Number((q.right * 100 + q.answered / 2) / q.answered) + " % (" +
                                                   Number(q.right) + " из " + Number(q.answered) + ")";
    // Scaled by the question's own answers, not by the largest count as in the grades' chart, so
    // the bars compare as percentages.
    bars.push_back({QuestionLabel(key, q.number), q.right, q.answered, text});
  }
  return Chart("Доля верных ответов на каждый вопрос", "question-bar", bars);
}

// A fraction as Russian prints it: a decimal comma, and a true minus sign.
std::string RussianDecimal(std::optional<double> value) {
  // A text "-0.25" becomes "−0,25". An empty one passes through unchanged, which ItemAnalysis
  // relies on to say that the reliability cannot be computed.
  std::string text = Decimal(value);
  if (const std::size_t point = text.find('.'); point != std::string::npos) text[point] = ',';
  if (text.starts_with('-')) text.replace(0, 1, "\u2212");
  return text;
}

// Below this many complete tests the analysis's numbers mean nothing yet.
constexpr long long kFewestForAnalysis = 10;

// For each question, how many chose each option (the right one marked) and
// how well it tells the strong from the weak; then the test's reliability.
std::string ItemAnalysis(const ClassSummary& summary, const AnswerKey& key) {
  std::string table = "<table class=\"items\">\n<thead><tr><th>Вопрос</th><th>Верный</th>";
  for (int o = 1; o <= ClassSummary::kOptions; ++o) table += "<th>Выбрали " + Number(o) + "</th>";
  table += "<th>Другой ответ</th><th>Различение</th></tr></thead>\n<tbody>\n";
  for (const ClassSummary::Question& q : summary.Questions()) {
    table += "<tr><td class=\"name\">" + Escape(QuestionLabel(key, q.number)) + "</td><td>" +
             Escape(key.Key(q.number)) + "</td>";
    for (int o = 1; o <= ClassSummary::kOptions; ++o) {
      // Options count from 1 and `chose` from 0: option 1 is in chose[0].
      const std::string count = Number(q.chose[static_cast<std::size_t>(o - 1)]);
      // Compared as text, the option's number against the key's string; a key that is none of the
      // numbers in the header leaves the row without a mark, though its own column still shows it.
      table += key.Key(q.number) == Number(o) ? "<td class=\"right\">" + count + " ✓</td>" : "<td>" + count + "</td>";
    }
    table += "<td>" + Number(q.otherAnswer) + "</td><td>" + RussianDecimal(summary.Discrimination(q.number)) + "</td></tr>\n";
  }
  table += "</tbody>\n</table>\n";
  const std::string reliability = RussianDecimal(summary.Reliability());
  table += "<p>Надёжность теста (KR-20): " + (reliability.empty() ? std::string("не вычисляется") : reliability) +
           ". Законченных тестов: " + Number(summary.Complete()) +
           "; все числа о вопросах, здесь и на графике выше, — по ним одним, тестам, в которых известны все десять "
           "ответов.</p>\n";
  // The figures above are printed all the same; 9 complete tests add this note and 10 do not.
  if (summary.Complete() < kFewestForAnalysis) {
    table += "<p class=\"note\">Законченных тестов меньше " + Number(kFewestForAnalysis) +
             ": различение и надёжность по ним пока ничего не значат.</p>\n";
  }
  return table + "<p class=\"note\">Различение — доля верных ответов на вопрос среди 27 % тестов с наибольшим "
                 "числом верных ответов минус та же доля среди 27 % с наименьшим: около нуля или ниже — вопрос не "
                 "отличает знающих от незнающих. Надёжность — насколько согласованно вопросы меряют одно и то же: "
                 "от 0 до 1, выше 0,7 — хорошо.</p>\n";
}

// The cells are appended in place: a page of a big journal is mostly rows.
void AppendCell(std::string& row, std::string_view open, std::string_view text, std::string_view close = "</td>") {
  // The tags go in as given, so they may carry attributes or close two elements at once; the text
  // alone is escaped.
  row.append(open);
  AppendEscaped(row, text);
  row.append(close);
}

void AppendAnswerCell(std::string& row, const JournalTest& test, int question, const AnswerKey* key) {
  // An unfinished test may hold fewer answers: with 7, question 8 gets an empty cell, without
  // which the grade and the note would slide left under the wrong headings.
  if (question > static_cast<int>(test.answers.size())) {
    row.append("<td></td>");
    return;
  }
  const std::string& answer = test.answers[static_cast<std::size_t>(question - 1)];
  if (key == nullptr) return AppendCell(row, "<td>", answer);
  // A mark as well as a colour, for a page printed in black and white.
  if (key->IsRight(question, answer)) return AppendCell(row, "<td class=\"right\" title=\"верно\">", answer, " ✓</td>");
  AppendCell(row, "<td class=\"wrong\" title=\"неверно\">", answer, " ✗</td>");
}

}  // namespace

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

std::string Start(const Heading& heading, const ClassSummary& summary, const AnswerKey* key) {
  std::string page = std::string(kPageStart) + "<style>" + std::string(kStyle) +
                     "</style>\n</head>\n<body>\n<h1>Результаты теста</h1>\n";
  page += "<p>Журнал «" + Escape(heading.journal) + "»";
  // Goes by the name in the heading, while the sections below go by `key`; the caller has to give
  // both or neither for the page to agree with itself.
  if (!heading.keyFile.empty()) page += ", ответы сверены с файлом вопросов «" + Escape(heading.keyFile) + "»";
  page += "; страница сделана " + Escape(heading.madeOn) + ".</p>\n";
  for (const std::string& notice : heading.notices) page += "<p class=\"notice\">" + Escape(notice) + "</p>\n";
  page += "<p>Тестов " + Number(summary.Tests()) + ", из них не закончено " + Number(summary.Unfinished()) + ".</p>\n";
  page += "<h2>Оценки</h2>\n" + GradeChart(summary);
  if (key != nullptr) {
    page += "<h2>Вопросы, от самого трудного</h2>\n" + QuestionChart(summary, *key);
    page += "<section class=\"analysis\">\n<h2>Анализ вопросов</h2>\n" + ItemAnalysis(summary, *key) + "</section>\n";
    page += "<p class=\"note\">Ответы сверены с файлом вопросов в его нынешнем виде. Если его меняли после "
            "тестов, верные ответы тех тестов могли быть другими.</p>\n";
  }
  page += "<h2>Тесты</h2>\n<p class=\"note\">№ — номер запуска программы в журнале, по порядку; тест, который "
          "ученик повторил, не закрывая программу, стоит под тем же номером с номером повтора после точки: 3.2 — "
          "второй тест третьего запуска.</p>\n";
  // The columns here are those AppendRow fills, in the same order: number, name, answers, grade,
  // right answers if there is a key, remark. A column added to one needs its cell in the other.
  page += "<table>\n<thead><tr><th>№</th><th>Имя</th>";
  for (int q = 1; q <= kQuestions; ++q) page += "<th>" + Number(q) + "</th>";
  page += "<th>Оценка</th>";
  if (key != nullptr) page += "<th>Верных</th>";
  page += "<th>Замечание</th></tr>\n";
  if (key != nullptr) {
    // Under each question's number, its right option.
    page += "<tr><th colspan=\"2\">верный ответ</th>";
    for (int q = 1; q <= kQuestions; ++q) page += "<th>" + Escape(key->Key(q)) + "</th>";
    // With a key there are 2 columns before the questions and 3 after them (grade, right answers,
    // remark), which the two colspans cover.
    page += "<th colspan=\"3\"></th></tr>\n";
  }
  return page + "</thead>\n<tbody>\n";
}

void AppendRow(std::string& page, const JournalTest& test, const AnswerKey* key, Notes& notes, const std::string& listed) {
  page.append("<tr><td>").append(Number(test.run));
  // The first test of a run shows the run alone: run 3 gives "3", and its second test "3.2".
  if (test.test > 1) page.append(".").append(Number(test.test));
  page.append("</td>");
  if (test.name.empty()) {
    page.append("<td class=\"name\"><span class=\"note\">(без имени)</span></td>");
  } else {
    // With something in `listed` the name ends in a line break and the cell stays open for it; the
    // next call closes both the span and the cell.
    AppendCell(page, "<td class=\"name\">", test.name, listed.empty() ? "</td>" : "<br>");
    if (!listed.empty()) AppendCell(page, "<span class=\"note\">", listed, "</span></td>");
  }
  for (int q = 1; q <= kQuestions; ++q) AppendAnswerCell(page, test, q, key);
  if (test.grade.empty()) {
    page.append("<td class=\"note\">не закончен</td>");
  } else {
    AppendCell(page, "<td>", test.grade);
  }
  if (key != nullptr) page.append("<td>").append(RightAnswers(test, *key)).append("</td>");
  AppendCell(page, "<td class=\"note\">", notes.Mark(test.note), "</td></tr>\n");
}

std::string Row(const JournalTest& test, const AnswerKey* key, Notes& notes, const std::string& listed) {
  std::string row;
  AppendRow(row, test, key, notes, listed);
  return row;
}

std::string Notes::Mark(const std::string& note) {
  if (note.empty()) return "";
  // A remark seen before keeps its number: with two remembered, the second again gives 2 and a new
  // one becomes 3. The search is linear, so its cost grows with the number of distinct remarks.
  auto it = std::find(seen_.begin(), seen_.end(), note);
  // insert returns the place of the new element; the old iterator may not outlive the growth.
  if (it == seen_.end()) it = seen_.insert(seen_.end(), note);
  return "примечание " + Number(it - seen_.begin() + 1);
}

std::string End(const Notes& notes, const GradesTable* ledger) {
  std::string end = "</tbody>\n</table>\n";
  for (std::size_t i = 0; i < notes.Seen().size(); ++i) {
    end += "<p class=\"note\">Примечание " + Number(static_cast<long long>(i) + 1) + ": " + Escape(notes.Seen()[i]) +
           ".</p>\n";
  }
  if (ledger != nullptr) {
    // On a page of its own when printed, to be filed with the register.
    end += "<h2 class=\"ledger\">Ведомость</h2>\n<table class=\"ledger\">\n<thead><tr>";
    for (const std::string& h : ledger->header) AppendCell(end, "<th>", h, "</th>");
    end += "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : ledger->rows) {
      end += "<tr>";
      // The last column is taken to be the remark, by its position and not by its header.
      for (std::size_t c = 0; c < row.size(); ++c) AppendCell(end, c + 1 == row.size() ? "<td class=\"note\">" : "<td>", row[c]);
      end += "</tr>\n";
    }
    end += "</tbody>\n</table>\n";
  }
  return end + "</body>\n</html>\n";
}

}  // namespace ResultsPage
