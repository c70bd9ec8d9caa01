/*
 * Picks Form1's click handler from a table by option number, 1 to 4; any other number does
 * nothing.
 */
#include "LocalSession.h"

#include <array>

void LocalSession::Click(int option) {
  static constexpr std::array<void (Form1::*)(), 4> kClicks = {&Form1::Label3_Click, &Form1::Label4_Click,
                                                                &Form1::Label5_Click, &Form1::Label6_Click};
  if (option >= 1 && option <= 4) (form_.*kClicks[static_cast<std::size_t>(option - 1)])();
}
