#include "StudentNames.h"

#include <algorithm>

#include "Utf8.h"

namespace {

using Key = std::u32string;

char32_t Folded(char32_t c) {
  if (c >= U'А' && c <= U'Я') return c + (U'а' - U'А');
  if (c == U'Ё' || c == U'ё') return U'е';
  if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
  return c;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x202F || c == 0x2007; }

std::vector<Key> Words(std::string_view name) {
  std::vector<Key> words(1);
  for (std::size_t at = 0; at < name.size();) {
    const char32_t c = Utf8::Next(name, at);
    if (!IsSpace(c)) {
      words.back() += Folded(c);
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

Key Joined(std::vector<Key> words) {
  std::sort(words.begin(), words.end());
  Key key;
  for (const Key& w : words) key.append(key.empty() ? U"" : U" ").append(w);
  return key;
}

// A patronymic, by how Russian ones end: Петрович, Петровна, Ильинична, Кузьмич.
bool IsPatronymic(const Key& word) {
  for (const std::u32string_view end : {U"вич", U"вна", U"ична", U"ич", U"чна"}) {
    if (word.size() > end.size() + 2 && word.ends_with(end)) return true;
  }
  return false;
}

// Whether `a` becomes `b` by one letter put in, taken out or changed.
bool OneEditApart(const Key& a, const Key& b) {
  if (a.size() == b.size()) {
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size() && differ < 2; ++i) differ += a[i] != b[i];
    return differ == 1;
  }
  const Key& longer = a.size() > b.size() ? a : b;
  const Key& shorter = a.size() > b.size() ? b : a;
  if (longer.size() != shorter.size() + 1) return false;
  std::size_t i = 0;
  while (i < shorter.size() && shorter[i] == longer[i]) ++i;
  return std::equal(shorter.begin() + static_cast<std::ptrdiff_t>(i), shorter.end(), longer.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

std::vector<Key> Deletions(const Key& key) {
  std::vector<Key> out;
  for (std::size_t i = 0; i < key.size(); ++i) out.push_back(key.substr(0, i) + key.substr(i + 1));
  return out;
}

// The keys a name is known by: all its words, and, for a name of three or
// more, the surname and first name alone, as students leave the rest out.
std::vector<Key> KeysOf(const std::vector<Key>& words, bool listed) {
  std::vector<Key> keys = {Joined(words)};
  if (listed && words.size() >= 3) keys.push_back(Joined({words[0], words[1]}));
  if (!listed && words.size() == 3) {
    std::vector<Key> without;
    std::copy_if(words.begin(), words.end(), std::back_inserter(without), [](const Key& w) { return !IsPatronymic(w); });
    if (without.size() == 2) keys.push_back(Joined(without));
  }
  return keys;
}

void AddOnce(std::vector<int>& students, int student) {
  if (std::find(students.begin(), students.end(), student) == students.end()) students.push_back(student);
}

}  // namespace

std::string FoldedName(std::string_view name) {
  std::string out;
  for (const Key& word : Words(name)) {
    if (!out.empty()) out += ' ';
    for (const char32_t c : word) Utf8::Append(out, c);
  }
  return out;
}

StudentNames::StudentNames(const std::vector<ListedStudent>& students) {
  for (std::size_t s = 0; s < students.size(); ++s) {
    words_.push_back(Words(students[s].name));
    for (const Key& key : KeysOf(words_.back(), true)) Index(key, static_cast<int>(s));
  }
}

// A key less each of its letters costs its length squared: only names of
// a real length get them, and only so many in all, so that a hostile list
// costs bounded memory; past that, names are matched exactly.
void StudentNames::Index(const Key& key, int student) {
  AddOnce(byKey_[key], student);
  if (key.size() > kNearLetters || deletions_ + key.size() > kDeletionKeys) return;
  deletions_ += key.size();
  for (const Key& less : Deletions(key)) AddOnce(byDeletion_[less], student);
}

StudentNames::Match StudentNames::Find(std::string_view typed) const {
  if (const auto cached = found_.find(std::string(typed)); cached != found_.end()) return cached->second;
  Match match;
  const std::vector<Key> keys = KeysOf(Words(typed), false);
  for (const Key& key : keys) {
    if (const auto found = byKey_.find(key); found != byKey_.end()) {
      for (const int s : found->second) AddOnce(match.students, s);
    }
  }
  if (match.students.size() == 1) match.kind = Match::Kind::Listed;
  if (match.students.size() > 1) match.kind = Match::Kind::Ambiguous;
  if (match.students.empty() && !keys.front().empty()) match = Near(keys.front());
  std::sort(match.students.begin(), match.students.end());
  if (found_.size() < (1u << 16)) found_.emplace(typed, match);
  return match;
}

// The one listed name a letter away, through the keys a letter shorter than
// either: a letter changed leaves both the same, one put in or taken out
// leaves one the other.
StudentNames::Match StudentNames::Near(const Key& key) const {
  if (key.size() > kNearLetters + 1) return {};
  std::vector<int> candidates;
  const auto gather = [&](const std::unordered_map<Key, std::vector<int>>& map, const Key& k) {
    if (const auto found = map.find(k); found != map.end()) {
      for (const int s : found->second) AddOnce(candidates, s);
    }
  };
  gather(byDeletion_, key);
  for (const Key& less : Deletions(key)) {
    gather(byKey_, less);
    gather(byDeletion_, less);
  }
  std::vector<int> near;
  for (const int s : candidates) {
    for (const Key& listed : KeysOf(words_[static_cast<std::size_t>(s)], true)) {
      if (OneEditApart(key, listed)) AddOnce(near, s);
    }
  }
  if (near.size() != 1) return {};
  return {Match::Kind::Near, near};
}

std::vector<int> StudentNames::Offer(std::string_view typed, std::size_t most) const {
  const std::vector<Key> typedWords = Words(typed);
  std::vector<int> offered;
  if (typedWords.empty()) return offered;
  for (std::size_t s = 0; s < words_.size() && offered.size() < most; ++s) {
    std::vector<bool> used(words_[s].size(), false);
    const bool all = std::all_of(typedWords.begin(), typedWords.end(), [&](const Key& w) {
      for (std::size_t i = 0; i < words_[s].size(); ++i) {
        if (used[i] || !words_[s][i].starts_with(w)) continue;
        used[i] = true;
        return true;
      }
      return false;
    });
    if (all) offered.push_back(static_cast<int>(s));
  }
  return offered;
}
