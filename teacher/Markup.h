#pragma once

#include <string>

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
