#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ClassList.h"

// Typed names matched to the class list's as a teacher matches them by
// eye: case, ё and е, spaces and word order do not matter, nor a left-out
// patronymic; one wrong letter is matched only when a single listed name is
// that near, and is then said to be near. A typed name that two listed
// students may have typed is neither's.
class StudentNames {
 public:
  explicit StudentNames(const std::vector<ListedStudent>& students);

  struct Match {
    enum class Kind { Listed, Near, Ambiguous, Unlisted } kind = Kind::Unlisted;
    std::vector<int> students;  // the one matched, or those it may be; by their place in the list
  };

  Match Find(std::string_view typed) const;

  // The listed students the name prompt offers for what is typed so far:
  // each word typed begins a word of their name, in any order. In the list's
  // order, at most `most`.
  std::vector<int> Offer(std::string_view typed, std::size_t most) const;

 private:
  using Key = std::u32string;

  void Index(const Key& key, int student);
  Match Near(const Key& key) const;

  static constexpr std::size_t kNearLetters = 48;        // a longer name is matched exactly
  static constexpr std::size_t kDeletionKeys = 1 << 20;  // in all, for the whole list

  std::vector<std::vector<Key>> words_;  // each student's words, folded
  std::size_t deletions_ = 0;
  std::unordered_map<Key, std::vector<int>> byKey_;        // the words sorted, with and without a patronymic
  std::unordered_map<Key, std::vector<int>> byDeletion_;   // such a key less one letter
  mutable std::unordered_map<std::string, Match> found_;   // a journal repeats its names
};

// A name as one compares it: lower case, ё as е, words one space apart in
// the order given.
std::string FoldedName(std::string_view name);
