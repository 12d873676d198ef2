// Jumps along the walks of earlier extensions; why they are exact is told
// in walk_jumps.h.

#include "search/walk_jumps.h"

#include <cstdlib>
#include <cstring>

#include "config/fatal-error.h"
#include "config/global-types-and-parameters.h"

namespace {

const std::size_t MIN_SLOTS = std::size_t(1) << 10;
const std::size_t MAX_SLOTS = std::size_t(1) << 16;  // 80 bytes each: about 5 MB

// (b - a) mod k for unit phases a, b < k.
inline std::uint16_t phase_diff(unsigned a, unsigned b, unsigned k)
{
  return static_cast<std::uint16_t>(b >= a ? b - a : b + k - a);
}

} // namespace

unsigned long WalkJumps::jumps_taken = 0;
unsigned long WalkJumps::halvings    = 0;
std::size_t   WalkJumps::stride      = 256;
std::size_t   WalkJumps::min_span    = 256;
std::size_t   WalkJumps::arena_least = std::size_t(1) << 20;
std::size_t   WalkJumps::arena_most  = std::size_t(1) << 24;

WalkJumps::~WalkJumps() { std::free(table_); }

void WalkJumps::begin_record(const char* begin, unsigned long n)
{
  begin_ = begin;
  n_     = n;
  on_    = false;
  ready_ = false;
  log_.clear();
  arena_.clear();
  clear_pieces();
  const std::size_t letters8 = static_cast<std::size_t>(n) * 8;
  arena_cap_ = letters8 < arena_least ? arena_least : letters8 > arena_most ? arena_most : letters8;
}

void WalkJumps::allow(bool on)
{
  allowed_ = on;
  if (!on)
    return;
  jumped_ = false;
  clear_pieces();
  // No piece of an earlier growth points into the arena any more: a full
  // one keeps its newer half.
  if (arena_.size() > arena_cap_)
    forget_older_half();
}

// The stored points whose events lie in the older half of the arena are
// forgotten (a point not found is walked as usual), and the events of the
// others move down with the newer half. A point's events follow its first
// one in the arena (a segment's events are appended together), so they
// all lie in the half of the first.
void WalkJumps::forget_older_half()
{
  ++halvings;
  const std::size_t cut = arena_.size() - arena_cap_ / 2;
  if (ready_)
    for (std::size_t i = 0; i <= mask_; ++i) {
      Entry& x = table_[i];
      if (x.pos1 == 0)
        continue;
      if (x.first_event < cut)
        x = Entry{};
      else
        x.first_event -= static_cast<std::uint32_t>(cut);
    }
  std::memmove(arena_.data(), arena_.data() + cut, arena_.size() - cut);
  arena_.resize(arena_.size() - cut);
}

// The table of a record, made (or emptied) when its first jump is stored.
void WalkJumps::make_ready()
{
  std::size_t slots = MIN_SLOTS;
  while (slots < n_ / 8 && slots < MAX_SLOTS)
    slots *= 2;
  if (!table_ || mask_ + 1 != slots) {
    std::free(table_);
    table_ = static_cast<Entry*>(std::calloc(slots, sizeof(Entry)));
    if (!table_)
      katrel_failed_realloc();
    mask_ = slots - 1;
  } else {
    std::memset(table_, 0, slots * sizeof(Entry));
  }
  ready_ = true;
}

void WalkJumps::begin_walk(int dir, const char* ub, unsigned int k, DecisionMemo& memo)
{
  log_.clear();
  on_ = allowed_ && begin_ && memo.walk_on() && k <= static_cast<unsigned>(DecisionMemo::TRACKED_FROM);
  if (!on_)
    return;
  dir_    = dir;
  ub_     = ub;
  k_      = k;
  prefer_ = global_prefer_longer_repeat;
  regime_ = memo.regime_score();
  memo_   = &memo;
}

WalkJumps::Entry* WalkJumps::set_of(int dir, std::uint32_t pos1, const char* up)
{
  const std::uint64_t key = (static_cast<std::uint64_t>(pos1) << 1 | static_cast<std::uint64_t>(dir)) ^
                            (static_cast<std::uint64_t>(k_) << 40) ^ memo_->unit_hash(up);
  return table_ + (static_cast<std::size_t>(DecisionMemo::mix(key * 0x9e3779b97f4a7c15ULL)) & mask_ & ~std::size_t(WAYS - 1));
}

bool WalkJumps::holds(const Entry& x, std::uint32_t pos1, const char* up) const
{
  return x.pos1 == pos1 && x.dir == dir_ && x.k == k_ && memo_->same_unit(x.ub, x.phase, up);
}

bool WalkJumps::find(const State& at, long long b, unsigned int own_events, Jump& out)
{
  if (!ready_)
    return false;  // nothing stored for this record yet
  const std::uint32_t pos1 = off(at.pos) + 1;
  const Entry*        set  = set_of(dir_, pos1, at.up);
  const Entry*        hit  = nullptr;
  for (unsigned w = 0; w < WAYS && !hit; ++w)
    if (holds(set[w], pos1, at.up))
      hit = set + w;
  if (!hit || at.score + hit->rel_min < regime_)
    return false;
  // A copy: storing the points of this walk below may reuse the entry's way.
  const Entry x = *hit;

  // The walk's nodes up to here end a segment: the jump leads on from this
  // point, which is where the later points of this walk are reached.
  close_segment(log_.size() - 1);
  log_.clear();

  const unsigned p = phase(at.up);
  auto           state = [&](std::uint32_t pos, std::uint16_t dphase, long long rel, const std::uint32_t* d) {
    State s;
    s.pos        = begin_ + pos;
    unsigned q   = p + dphase;
    s.up         = ub_ + (q >= k_ ? q - k_ : q);
    s.score      = at.score + rel;
    s.mismatches = at.mismatches + d[0];
    s.insertions = at.insertions + d[1];
    s.deletions  = at.deletions + d[2];
    s.Ns         = at.Ns + d[3];
    return s;
  };
  out.to               = state(x.to_pos, x.to_dphase, x.to_rel, x.to_d);
  const long long high = at.score + x.rel_max;
  out.best_moves       = high > b - prefer_;  // as at each point: score > b - P
  if (out.best_moves) {
    out.best        = state(x.best_pos, x.best_dphase, x.rel_max, x.best_d);
    out.best_events = x.best_d[0] + x.best_d[1] + x.best_d[2];
  }
  // One event for each point jumped over.
  pieces_.push_back(Piece{own_events, x.first_event, x.pos1 - 1, x.to_d[0] + x.to_d[1] + x.to_d[2], dir_});
  mark_ = PieceMark{pieces_.size(), pieces_.back().events};
  jumped_ = true;
  ++jumps_taken;
  return true;
}

void WalkJumps::end_walk(const State* stop)
{
  if (!on_)
    return;
  if (stop && !log_.empty())
    log_.push_back(Node{*stop, false});
  if (!log_.empty())
    close_segment(log_.size() - 1);
  log_.clear();
  on_ = false;
}

void WalkJumps::close_segment(std::size_t t)
{
  // From the back: for each point i the range i .. m - 1 that a jump from
  // it passes over (m: the next point out of the regime, or t), with the
  // lowest and highest score on it and the point of the best state.
  std::size_t   m = t, best = t;
  long long     lo = 0, hi = 0;
  bool          logged = false;
  for (std::size_t i = t; i-- > 0;) {
    const long long s = log_[i].s.score;
    if (i + 1 == t || !log_[i + 1].regime) {
      m    = i + 1;
      lo   = hi = s;
      best = i;
    } else {
      if (s < lo)
        lo = s;
      // P = 1: of equal scores the later point is the best state; P = 0: the earlier.
      if (prefer_ ? s > hi : s >= hi) {
        hi   = s;
        best = i;
      }
    }
    if (log_[i].regime && i % stride == 0 && m - i >= min_span) {
      if (!logged) {
        log_events(t);
        logged = true;
      }
      store(i, m, lo, hi, best, offsets_[i]);
    }
  }
  if (t != 0) {
    log_[0] = log_[t];
    log_.resize(1);
  }
}

void WalkJumps::log_events(std::size_t t)
{
  if (arena_.capacity() < arena_cap_)
    arena_.reserve(arena_cap_ + (std::size_t(1) << 16));
  offsets_.resize(t);
  std::uint32_t prev = t ? off(log_[0].s.pos) : 0;
  for (std::size_t j = 0; j < t; ++j) {
    const State&        a     = log_[j].s;
    const State&        c     = log_[j + 1].s;
    const unsigned      kind  = c.mismatches != a.mismatches ? 0u : c.insertions != a.insertions ? 1u : 2u;
    const std::uint32_t point = off(a.pos);
    const std::uint32_t dist  = point >= prev ? point - prev : prev - point;
    prev                      = point;
    offsets_[j]               = static_cast<std::uint32_t>(arena_.size());
    if (dist < ESCAPE) {
      arena_.push_back(static_cast<unsigned char>(kind << 6 | dist));
    } else {
      arena_.push_back(static_cast<unsigned char>(kind << 6 | ESCAPE));
      for (int b = 0; b < 4; ++b)
        arena_.push_back(static_cast<unsigned char>(dist >> (8 * b)));
    }
  }
}

template <typename F>
void WalkJumps::for_each_event(const Piece& p, F f) const
{
  static const char KIND[3] = {'M', 'I', 'D'};
  EventRun r{p.first, p.point, p.events, p.dir, false};
  while (r.left) {
    const char kind = KIND[arena_[r.at] >> 6];
    f(next_event(r), kind);
  }
}

void WalkJumps::fill_missense(Csat& sat)
{
  if (pieces_.empty())
    return;
  scratch_.clear();
  const missense_entry* own   = sat.missense.data();
  const unsigned int    n_own = sat.missense.size();
  unsigned int          o     = 0;
  for (const Piece& p : pieces_) {
    for (; o < p.at; ++o)
      scratch_.push_back(own[o]);
    for_each_event(p, [&](std::uint32_t pos, char kind) { scratch_.push_back(missense_entry{begin_ + pos, kind}); });
  }
  for (; o < n_own; ++o)
    scratch_.push_back(own[o]);
  sat.missense.clear();
  sat.missense.reserve(static_cast<unsigned int>(scratch_.size()));
  for (const missense_entry& m : scratch_)
    sat.missense.push_back(m);
  clear_pieces();
}

void WalkJumps::mark_jumped_events(char* mark0, char m) const
{
  for (const Piece& p : pieces_)
    for_each_event(p, [&](std::uint32_t pos, char) { mark0[pos] = m; });
}

void WalkJumps::store(std::size_t i, std::size_t m, long long lo, long long hi, std::size_t best,
                      std::uint32_t first_event)
{
  if (!ready_)
    make_ready();  // the table of a record is made for its first long walk
  const State&        a    = log_[i].s;
  const std::uint32_t pos1 = off(a.pos) + 1;
  Entry* const        set  = set_of(dir_, pos1, a.up);
  // The entry of this point if there is one (kept if it leads as far),
  // else the way that leads the shorter way: long jumps are worth most.
  Entry* slot = nullptr;
  for (unsigned w = 0; w < WAYS && !slot; ++w)
    if (holds(set[w], pos1, a.up))
      slot = set + w;
  if (slot && slot->span >= m - i)
    return;
  if (!slot)
    slot = set[0].span <= set[1].span ? set : set + 1;
  Entry& x = *slot;
  const unsigned p = phase(a.up);
  x.pos1           = pos1;
  x.first_event    = first_event;
  x.ub             = off(ub_);
  x.k              = static_cast<std::uint16_t>(k_);
  x.phase          = static_cast<std::uint16_t>(p);
  x.dir            = static_cast<std::uint8_t>(dir_);
  x.span           = static_cast<std::uint32_t>(m - i);
  x.rel_min        = static_cast<std::int32_t>(lo - a.score);
  x.rel_max        = static_cast<std::int32_t>(hi - a.score);
  const State& b   = log_[best].s;
  const State& c   = log_[m].s;
  x.best_pos       = off(b.pos);
  x.best_dphase    = phase_diff(p, phase(b.up), k_);
  x.best_d[0]      = b.mismatches - a.mismatches;
  x.best_d[1]      = b.insertions - a.insertions;
  x.best_d[2]      = b.deletions - a.deletions;
  x.best_d[3]      = b.Ns - a.Ns;
  x.to_pos         = off(c.pos);
  x.to_dphase      = phase_diff(p, phase(c.up), k_);
  x.to_rel         = static_cast<std::int32_t>(c.score - a.score);
  x.to_d[0]        = c.mismatches - a.mismatches;
  x.to_d[1]        = c.insertions - a.insertions;
  x.to_d[2]        = c.deletions - a.deletions;
  x.to_d[3]        = c.Ns - a.Ns;
}
