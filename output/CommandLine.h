#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What every program of the package answers alike, before anything else.

// --help (or -h) and --version as the first argument: the help or
// "PROGRAM VERSION" on standard output, status 0, and nothing else done (no
// window opened); 2, said on standard error, when the output did not
// arrive. None for any other arguments.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::string>& args, std::string_view program, std::string_view help);

// A misuse, said on standard error as one line naming what is wrong and
// where the help is: «proverka-report: неизвестный ключ «--x». Справка:
// proverka-report --help». Returns status 2.
int Misused(std::string_view program, std::string_view what);
