// Anchor marks painted as the seeds reach them; why this is exact is told
// in lazy_marks.h.

#include "search/lazy_marks.h"

#include <algorithm>
#include <cstring>

long LazyMarks::stretch   = 4096;
long LazyMarks::lazy_from = 8192;
std::size_t LazyMarks::compact_least = std::size_t(1) << 16;
unsigned long LazyMarks::repeats_waited = 0;

void LazyMarks::begin_pass(CAnchorSeq& anchors, const WalkJumps& jumps, bool on)
{
  anchors_   = &anchors;
  mark0_     = anchors.mark0;
  seq_begin_ = anchors.seq_begin;
  n_         = anchors.seq_length;
  jumps_     = &jumps;
  on_        = on;
  hi_        = LONG_MAX;
  behind_hi_ = LONG_MIN;
  entries_.clear();
  pool_.clear();
  runs_.clear();
  compact_at_ = compact_least;
}

void LazyMarks::cover(const Csat& sat, long s, unsigned int k, bool with_runs)
{
  const long start = sat.start - seq_begin_;
  const long end   = sat.end - seq_begin_;
  // A short repeat where nothing waits (or every repeat with the shortcut
  // off): painted whole, as it always was.
  if (!on_ || (end - start <= lazy_from && start >= behind_hi_)) {
    if (on_ && end >= hi_)
      advance(end);
    anchors_->cover(sat);
    if (with_runs)
      jumps_->mark_jumped_events(mark0_, 'a');
    return;
  }

  const long w = s - 1;  // no later seed of the pass reads a mark before w
  if (hi_ == LONG_MAX)
    hi_ = std::min(n_ + 1, std::max(s + static_cast<long>(k) + 1, w + stretch));
  Entry e{};
  e.start      = start;
  e.end        = end;
  e.behind_end = std::max(start, w);
  e.top        = end;
  blank(std::max(start, w), std::min(end, hi_));

  // Own events: in the window now, the others by where they wait.
  const std::size_t own = pool_.size();
  for (const missense_entry& m : sat.missense) {
    const long p = m.first - seq_begin_;
    e.top        = std::max(e.top, p + 1);
    if (p >= hi_)
      pool_.push_back(static_cast<std::uint32_t>(p));
    else if (p >= w)
      mark0_[p] = 'a';
  }
  e.fwd     = own;
  e.fwd_end = pool_.size();
  if (!std::is_sorted(pool_.begin() + static_cast<long>(e.fwd), pool_.end()))
    std::sort(pool_.begin() + static_cast<long>(e.fwd), pool_.end());
  for (const missense_entry& m : sat.missense) {
    const long p = m.first - seq_begin_;
    if (p < w)
      pool_.push_back(static_cast<std::uint32_t>(p));
  }
  e.bwd     = e.fwd_end;
  e.bwd_end = pool_.size();

  // The jumps' events: forward runs rise (all after the seed), backward
  // runs fall (all before its end).
  scratch_runs_.clear();
  if (with_runs)
    jumps_->append_runs(scratch_runs_);
  e.run_fwd  = runs_.size();
  e.next_fwd = LONG_MAX;
  for (WalkJumps::EventRun r : scratch_runs_) {
    if (r.dir != 0)
      continue;
    if (e.next_fwd != LONG_MAX) {
      runs_.push_back(r);  // wholly ahead
      continue;
    }
    while (r.left) {
      const long p = jumps_->next_event(r);
      e.top        = std::max(e.top, p + 1);
      if (p >= hi_) {
        e.next_fwd = p;
        break;
      }
      mark0_[p] = 'a';
    }
    if (e.next_fwd != LONG_MAX)
      runs_.push_back(r);
  }
  e.run_fwd_end = runs_.size();
  e.run_bwd     = runs_.size();
  for (WalkJumps::EventRun r : scratch_runs_) {
    if (r.dir == 0)
      continue;
    while (r.left) {
      const long p = jumps_->next_event(r);
      if (p < w) {
        pool_.push_back(static_cast<std::uint32_t>(p));
        ++e.bwd_end;  // pool_ ends with this entry's part behind
        break;
      }
      mark0_[p] = 'a';
    }
    if (r.left)
      runs_.push_back(r);
  }
  e.run_bwd_end = runs_.size();

  const bool behind = start < w;
  e.ahead           = end > hi_ || e.fwd != e.fwd_end || e.next_fwd != LONG_MAX;
  if (!behind && !e.ahead) {
    pool_.resize(own);
    runs_.resize(e.run_fwd);
    return;
  }
  ++repeats_waited;
  drop_covered(start, end);
  if (behind)
    behind_hi_ = std::max(behind_hi_, w);
  entries_.push_back(e);
  if (pool_.size() + 4 * runs_.size() > compact_at_)
    compact();
}

void LazyMarks::advance(long p)
{
  long to = std::max(p + 1, (hi_ == LONG_MAX ? p : hi_) + stretch);
  to      = std::min(to, n_ + 1);
  bool ahead = false;
  for (Entry& e : entries_)
    if (e.ahead) {
      paint_ahead(e, to);
      ahead = ahead || e.ahead;
    }
  hi_ = ahead ? to : LONG_MAX;
  // A repeat with nothing left to paint is done.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return !e.ahead && e.behind_end <= e.start; }),
                 entries_.end());
}

void LazyMarks::paint_ahead(Entry& e, long limit)
{
  blank(std::max(e.start, hi_), std::min(e.end, limit));
  while (e.fwd != e.fwd_end && static_cast<long>(pool_[e.fwd]) < limit)
    mark0_[pool_[e.fwd++]] = 'a';
  while (e.next_fwd < limit) {
    mark0_[e.next_fwd] = 'a';
    e.next_fwd         = peek_fwd(e);
  }
  e.ahead = e.end > limit || e.fwd != e.fwd_end || e.next_fwd != LONG_MAX;
}

long LazyMarks::peek_fwd(Entry& e)
{
  while (e.run_fwd != e.run_fwd_end) {
    WalkJumps::EventRun& r = runs_[e.run_fwd];
    if (r.left)
      return jumps_->next_event(r);
    ++e.run_fwd;
  }
  return LONG_MAX;
}

void LazyMarks::paint_behind(Entry& e)
{
  blank(e.start, e.behind_end);
  for (std::size_t i = e.bwd; i != e.bwd_end; ++i)
    mark0_[pool_[i]] = 'a';
  for (std::size_t i = e.run_bwd; i != e.run_bwd_end; ++i) {
    WalkJumps::EventRun& r = runs_[i];
    while (r.left)
      mark0_[jumps_->next_event(r)] = 'a';
  }
  e.behind_end = e.start;
}

void LazyMarks::flush()
{
  for (Entry& e : entries_) {
    paint_behind(e);
    if (e.ahead)
      paint_ahead(e, LONG_MAX);
  }
  hi_        = LONG_MAX;
  behind_hi_ = LONG_MIN;
  entries_.clear();
  pool_.clear();
  runs_.clear();
  compact_at_ = compact_least;
}

void LazyMarks::drop_covered(long start, long end)
{
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return start <= e.start && e.top <= end; }),
                 entries_.end());
}

// The events and runs still to paint move to the front of their stores.
void LazyMarks::compact()
{
  std::size_t p = 0, q = 0;
  // Moves v[from .. to) to v[at ..) (at <= from), and sets from and to to
  // where it now lies.
  auto move_down = [](auto& v, std::size_t& at, std::size_t& from, std::size_t& to) {
    const std::size_t n = to - from;
    if (n)
      std::memmove(v.data() + at, v.data() + from, n * sizeof(v[0]));
    from = at;
    to   = at + n;
    at += n;
  };
  for (Entry& e : entries_) {
    move_down(pool_, p, e.fwd, e.fwd_end);
    move_down(pool_, p, e.bwd, e.bwd_end);
    move_down(runs_, q, e.run_fwd, e.run_fwd_end);
    move_down(runs_, q, e.run_bwd, e.run_bwd_end);
  }
  pool_.resize(p);
  runs_.resize(q);
  compact_at_ = std::max(compact_least, 2 * (pool_.size() + 4 * runs_.size()));
}
