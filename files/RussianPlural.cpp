/*
 * Picks one of three caller-supplied noun forms by the count's last two decimal digits, ignoring
 * its sign.
 */
#include "RussianPlural.h"

std::string CountWithNoun(long long n, const std::string& one, const std::string& few, const std::string& many) {
  const long long lastTwo = (n < 0 ? -n : n) % 100;
  const long long last = lastTwo % 10;
  // 11 to 14 must be tested first: 112 gives lastTwo 12 and takes `many`, though its last digit 2
  // alone would pick `few`.
  const std::string& noun = (lastTwo >= 11 && lastTwo <= 14) ? many
                            : last == 1                      ? one
                            : (last >= 2 && last <= 4)       ? few
                                                             : many;
  return std::to_string(n) + " " + noun;
}
