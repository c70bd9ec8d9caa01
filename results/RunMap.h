#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// What the report keeps for each run, found by the run's number: looked up
// for every record and every indexed line, so a table of open slots, one
// multiplication to a slot instead of a division by a prime and a node per
// run. The numbers come from the index, a file anyone can write; mixed with a
// key drawn at the program's start, they cannot be chosen to fall on one slot.
// No more than a few thousand runs are held at once: the table doubles when
// half full and never shrinks.
template <typename Value>
class RunMap {
 public:
  explicit RunMap(std::uint64_t key) : key_(key) { slots_.resize(16); }

  Value* Find(std::uint64_t run) {
    for (std::size_t at = Home(run);; at = Next(at)) {
      Slot& slot = slots_[at];
      if (!slot.used) return nullptr;
      if (slot.run == run) return &slot.value;
    }
  }

  // The run's value, made from `value` if the run has none.
  Value& Put(std::uint64_t run, Value value) {
    if (Value* known = Find(run)) return *known = std::move(value);
    if (2 * (size_ + 1) > slots_.size()) Grow();
    ++size_;
    return Place(run, std::move(value));
  }

  void Erase(std::uint64_t run) {
    std::size_t hole = Home(run);
    for (;; hole = Next(hole)) {
      if (!slots_[hole].used) return;
      if (slots_[hole].run == run) break;
    }
    // The runs after the hole that would no longer be reached from their
    // home slot move back into it, so that no slot is marked as deleted.
    for (std::size_t at = Next(hole); slots_[at].used; at = Next(at)) {
      const std::size_t home = Home(slots_[at].run);
      if (((at - home) & Mask()) >= ((at - hole) & Mask())) {
        slots_[hole] = std::move(slots_[at]);
        hole = at;
      }
    }
    slots_[hole] = Slot{};
    --size_;
  }

  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    std::uint64_t run = 0;
    Value value{};
    bool used = false;
  };

  std::size_t Mask() const { return slots_.size() - 1; }
  std::size_t Next(std::size_t at) const { return (at + 1) & Mask(); }
  std::size_t Home(std::uint64_t run) const {
    const std::uint64_t mixed = (run ^ key_) * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(mixed >> (64 - std::countr_zero(slots_.size())));
  }

  Value& Place(std::uint64_t run, Value value) {
    std::size_t at = Home(run);
    while (slots_[at].used) at = Next(at);
    slots_[at] = Slot{run, std::move(value), true};
    return slots_[at].value;
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (Slot& slot : old) {
      if (slot.used) Place(slot.run, std::move(slot.value));
    }
  }

  std::uint64_t key_;
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};
