// Loads one question file the way the program does, for measuring its time
// and memory on very large or malformed inputs. Exit status 0 when it loads.
#include <cstdio>

#include "FileError.h"
#include "QuestionFile.h"

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  try {
    LoadQuestions(argv[1]);
    return 0;
  } catch (const FileError& e) {
    std::puts(e.what());
    return 1;
  }
}
