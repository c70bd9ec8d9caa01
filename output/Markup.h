#pragma once

#include <string>
#include <string_view>

// `c` appended to `out` as text in HTML or XML: the five characters markup
// would read, as entities, and any other as it is.
inline void AppendAsText(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: out += c;
  }
}

// `text` as text in HTML or XML.
std::string MarkupText(std::string_view text);

// `text` with each control character but tab and line feed as "?": NUL, ESC
// and the C1 ones such as U+0098, which is what an unassigned Windows-1251
// byte becomes, have no place in a valid page or sheet.
std::string Visible(std::string_view text);

// `text` appended to `out` as HTML text: visible, as above, and escaped.
void AppendEscaped(std::string& out, std::string_view text);
