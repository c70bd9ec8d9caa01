#pragma once

#include <string>

// The option the writer's student `name` chooses for question `q`, so that a
// test can tell whose every answer is.
inline char StudentOption(const std::string& name, int q) {
  unsigned sum = 0;
  for (const char c : name) sum = sum * 31 + static_cast<unsigned char>(c);
  return static_cast<char>('1' + (sum + static_cast<unsigned>(q) * 3) % 4);
}
