// Kept repeats that are twins of an earlier one; why they can be left out
// is told in kept_twins.h.

#include "search/kept_twins.h"

#include "config/global-types-and-parameters.h"
#include "search/decision_memo.h"

unsigned long KeptTwins::left_out = 0;

void KeptTwins::begin_record(const char* begin, bool on)
{
  begin_ = begin;
  on_    = on && global_remove_mostly_hidden;
  seen_.clear();
}

KeptTwins::Key KeptTwins::key(const Csat& sat) const
{
  return Key{static_cast<std::uint32_t>(sat.start - begin_), static_cast<std::uint32_t>(sat.end - begin_),
             static_cast<std::int32_t>(sat.score), static_cast<std::uint32_t>(sat.unit_length())};
}

std::size_t KeptTwins::Hash::operator()(const Key& x) const
{
  const std::uint64_t a = (static_cast<std::uint64_t>(x.start) << 32) | x.end;
  const std::uint64_t b = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x.score)) << 32) | x.k;
  return static_cast<std::size_t>(DecisionMemo::mix(a * 0x9e3779b97f4a7c15ULL ^ b));
}

long KeptTwins::find_or_note(const Csat& sat, long index)
{
  const auto r = seen_.emplace(key(sat), index);
  return r.second ? -1 : r.first->second;
}
