#ifndef KATREL_LAZY_MARKS_H
#define KATREL_LAZY_MARKS_H

// The anchor marks of a long kept repeat painted as the seeds reach them
// (a search shortcut of the direct search, for unit lengths 2 and up).
//
// A kept repeat covers the marks of its span and sets the marks of its
// alignment events back to available. Inside a long satellite array
// thousands of kept repeats each span the whole array (every seed that
// touches an alignment error is grown again), so painting each one at
// once costs the square of the array's length, and every one is painted
// over by the next. But a pass reads the marks only around its seed, from
// s - 1 to s + k, and its seeds move forward. So a long repeat kept from
// the seed s is painted at once only in the window from s - 1 up to the
// edge hi() of what is painted ahead, and the rest of it waits:
//  - its part behind (before s - 1) is read by no later seed of the pass,
//    and is painted when the pass ends (flush);
//  - its part ahead (from hi() on) is painted a stretch at a time, before
//    a seed reads the stretch (reach).
// A pending repeat whose span lies inside the span of a repeat kept later
// is dropped, unpainted. (Every event of a grown repeat lies inside its
// span: an extension never ends right after an event, since the event's
// cost leaves it below its best point, and N runs trimmed from its ends
// hold no event. An event read beyond the end is still taken into account.)
//
// Why this is exact. The marks are those of painting the kept repeats one
// after the other, in the order kept: a position's mark is decided by the
// last repeat that covers it. At every moment each pending part lies
// either behind the seed of its repeat or from hi() on, and no other
// painting reaches it until it is painted itself:
//  - a window is painted from its seed s - 1 on, below hi(), and the seeds
//    only move forward, so a later window never reaches back into a part
//    behind, nor up to a part ahead;
//  - a short repeat is painted whole at once only where nothing is
//    pending (from the end of the last part behind on, and below hi());
//  - the parts ahead are painted stretch by stretch, the stretch for all
//    pending repeats in the order kept; the parts behind at the end of the
//    pass, in the order kept, together with what is still ahead.
// So every position is painted by the repeats that cover it in the order
// they were kept, and each stretch is painted before a seed reads it. A
// dropped repeat would have been painted before the later repeat whose
// span holds its own, which paints every position of it again; so it
// would have decided no mark.
//
// The events of a repeat are its own missense entries and the events of
// the jumps its walks took (walk_jumps.h), read from the arena of the
// walks as they are needed; before the arena moves (its older half is
// forgotten at the start of a growth), everything pending is painted.

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "report/Csat.h"
#include "search/CAnchorSeq.h"
#include "search/walk_jumps.h"

class LazyMarks
{
public:
  // Repeats longer than this wait; shorter ones are painted at once where
  // nothing waits (as every repeat of a genome outside satellites). How
  // far ahead a stretch is painted at a time. Tests set both small.
  static long lazy_from;
  static long stretch;
  // The stores of waiting events are compacted from this size on (and
  // then from twice what is left); tests set it small.
  static std::size_t compact_least;

  // A pass of the direct search starts with nothing pending; on: whether
  // repeats may wait (the search shortcuts), off paints each at once.
  void begin_pass(CAnchorSeq& anchors, const WalkJumps& jumps, bool on);
  bool on() const { return on_; }

  // Marks from the last kept repeat's seed - 1 up to hi() - 1 are as
  // painted; LONG_MAX when nothing waits ahead.
  long hi() const { return hi_; }
  // Paints what waits up to position p (an offset from the first residue).
  void reach(long p)
  {
    if (p >= hi_)
      advance(p);
  }

  // A repeat kept from the seed at offset s, of unit length k: its span,
  // its own events (its missense list) and the jumps' events that the
  // walks left in the table of walks (when not put into the list).
  void cover(const Csat& sat, long s, unsigned int k, bool with_runs);

  // Paints everything that waits: at the end of a pass, and before the
  // walks' arena moves (holds_runs tells whether that matters).
  void flush();
  bool holds_runs() const { return !runs_.empty(); }

  // Repeats waiting now, and repeats that waited in this process (tests
  // read them).
  std::size_t pending() const { return entries_.size(); }
  static unsigned long repeats_waited;

private:
  struct Entry
  {
    long start, end;     // the span
    long top;            // one past its last mark: the end (or an event read after it)
    long behind_end;     // the part behind: start .. behind_end - 1
    // Own events still to paint, in pool_: ahead, rising (from fwd), and
    // behind, falling.
    std::size_t fwd, fwd_end, bwd, bwd_end;
    // Runs of jumped events still to paint, in runs_: ahead, each
    // rising, from run_fwd (with its next position peeked in next_fwd);
    // behind, each falling.
    std::size_t run_fwd, run_fwd_end, run_bwd, run_bwd_end;
    long        next_fwd;
    bool        ahead;  // part ahead still to paint (end > hi_)
  };

  void advance(long p);
  // Paints the part of e ahead up to limit - 1 (from hi_ on).
  void paint_ahead(Entry& e, long limit);
  void paint_behind(Entry& e);
  void blank(long from, long to)
  {
    if (to > from)
      std::memset(mark0_ + from, ' ', static_cast<std::size_t>(to - from));
  }
  // The next position of the forward runs of e, LONG_MAX after the last.
  long peek_fwd(Entry& e);
  // Drops what waits of every repeat whose marks all lie in start .. end - 1.
  void drop_covered(long start, long end);
  void compact();

  CAnchorSeq*      anchors_   = nullptr;
  char*            mark0_     = nullptr;
  const char*      seq_begin_ = nullptr;
  long             n_         = 0;
  const WalkJumps* jumps_ = nullptr;
  bool             on_    = false;
  long             hi_    = LONG_MAX;
  long             behind_hi_ = LONG_MIN;  // no part behind reaches this
  std::vector<Entry>                   entries_;
  std::vector<std::uint32_t>           pool_;
  std::vector<WalkJumps::EventRun>     runs_;
  std::vector<WalkJumps::EventRun>     scratch_runs_;
  std::size_t                          compact_at_ = compact_least;  // stores' size that calls compact
};

#endif
