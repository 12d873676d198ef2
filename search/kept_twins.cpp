// Kept repeats that are twins of an earlier one; why they can be left out
// is told in kept_twins.h.

#include "search/kept_twins.h"

#include "config/global-types-and-parameters.h"
#include "search/decision_memo.h"

// The table starts with 1024 slots only when twins are looked for and the filter of mostly hidden
// repeats runs; otherwise it stays empty. Its size must stay a power of two for the masks.
void KeptTwins::begin_record(const char* begin, bool on)
{
  begin_ = begin;
  on_    = on && global_remove_mostly_hidden;
  used_  = 0;
  slots_.assign(on_ ? 1024 : 0, Slot{0, 0, 0, 0, 0});
}

std::size_t KeptTwins::hash(std::uint32_t start, std::uint32_t end, std::int32_t score, std::uint32_t k)
{
  const std::uint64_t a = (static_cast<std::uint64_t>(start) << 32) | end;
  const std::uint64_t b = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(score)) << 32) | k;
  return static_cast<std::size_t>(DecisionMemo::mix(a * 0x9e3779b97f4a7c15ULL ^ b));
}

void KeptTwins::grow()
{
  std::vector<Slot> old(slots_.size() * 2, Slot{0, 0, 0, 0, 0});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& x : old) {
    // A start of 0 marks an empty slot; the stored offsets are one more than the real ones.
    if (!x.start)
      continue;
    std::size_t i = hash(x.start, x.end, x.score, x.k) & mask;
    while (slots_[i].start)
      i = (i + 1) & mask;
    slots_[i] = x;
  }
}

long KeptTwins::find_or_note(const Csat& sat, long index)
{
  // Offsets are stored plus one, so a repeat starting at offset 0 is not mistaken for an empty
  // slot.
  const std::uint32_t start = static_cast<std::uint32_t>(sat.start - begin_) + 1;
  const std::uint32_t end   = static_cast<std::uint32_t>(sat.end - begin_) + 1;
  const std::int32_t  score = sat.score;
  const std::uint32_t k     = sat.unit_length();
  const std::size_t   mask  = slots_.size() - 1;
  std::size_t         i     = hash(start, end, score, k) & mask;
  // The probe ends at an empty slot. One always exists because the table is never more than half
  // full.
  for (; slots_[i].start; i = (i + 1) & mask) {
    const Slot& x = slots_[i];
    if (x.start == start && x.end == end && x.score == score && x.k == k)
      return x.index;
  }
  slots_[i] = Slot{start, end, score, k, index};
  // For example, noting the 513th record in 1024 slots doubles the table to 2048.
  if (2 * ++used_ > slots_.size())
    grow();
  return -1;
}
