#pragma once

// Every file dialog the toolkit draws itself (on Linux; Windows shows its
// own) speaks as the program does and shows its columns whole: a folder's
// type is «Папка» and a file's its kind, sizes are in КБ and МБ as Explorer
// gives them, the size, type and date columns are as wide as what they hold,
// and the places on the left are wide enough for their names.
void FitEveryFileDialog();
