#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace BankReading {

// HTML's named character references, without their & and ;, each with the
// UTF-8 it stands for, in the order of their names (banks/HtmlEntities.cpp,
// written by tools/make-html-entities).
extern const std::pair<std::string_view, std::string_view> kHtmlEntities[];
extern const std::size_t kHtmlEntityCount;

}  // namespace BankReading
