#pragma once

#include <string>

// "1 строка", "3 строки", "59 строк": the number followed by the noun in the
// form Russian grammar asks for after it.
std::string CountWithNoun(long long n, const std::string& one, const std::string& few, const std::string& many);
