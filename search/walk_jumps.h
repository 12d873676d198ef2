#ifndef KATREL_WALK_JUMPS_H
#define KATREL_WALK_JUMPS_H

// Jumps along the walks of earlier extensions (a search shortcut of both
// imperfect modes).
//
// In the exact-then-extend mode every perfect stretch of a satellite array
// is a seed, and in the direct search every seed that touches an alignment
// error of a kept array is grown again; each such seed's extension walks
// across the whole array, so the cost grows with the square of the array's
// length. But the walks of seeds with the same unit (up to rotation) run
// into each other: once a walk reaches a decision point (position,
// direction, unit read from the current unit position) that an earlier walk
// passed, it takes the same path as that walk for as long as both choose
// freely.
//
// Why that is exact. The table of remembered choices (decision_memo.h)
// shows that at a decision point whose running score s is at least the
// regime score (L + D * c + 1, with the constant threshold L = -k - P that
// holds when R >= n + k) the choice depends on the sequence from there on,
// the unit read from the unit position and the direction only. The perfect
// stretches and accepted N runs between decision points, and where a walk
// stops at the sequence end or at an N run too long, depend on the same
// things and not on the score. So two walks W and B of equal units (up to
// rotation) that meet at a decision point i go through the same decision
// points i, i + 1, ..., m - 1 and reach the same state at m, as long as
// both are in the regime at every one of these points: W by the choice of
// m (the first point after i where W was not in the regime, the end of W's
// walk, or any point of W's path), B when its score at i plus the lowest
// rise of W's score over i .. m - 1 (rel_min) is still in the regime. All
// along, B's score is W's plus the same offset, and every event adds the
// same count. The best point: at each decision point a walk saves its
// state when score > b - P; over the points i .. m - 1 that leaves, with
// P = 1, the last of W's highest points (if it is at least b), with P = 0
// the first (if it is above b). So B can go from i straight to m: score,
// counts, positions and best state are what its own walk would give.
//
// B's missense list for the part it jumped over is W's events on i .. m - 1
// (the event of each point is the one that leads to the next point), in
// the order W appended them. The segments that entries are stored for keep
// these events in an arena, and each jump a walk takes is noted as a piece
// (where in the record's own list it falls, and its range of the arena);
// fill_missense puts them into the record's list, which is then the list
// its own walk would have made (a record whose list is dropped at once only
// marks them, mark_jumped_events). The best state notes how many pieces it
// holds and how much of the last one (a best point inside a jump holds the
// events before it), so that restoring it drops the same events as the
// plain walk drops.
//
// Only units of up to DecisionMemo::TRACKED_FROM letters jump, where the
// table compares whole units; each walk notes its decision points, and
// every stride-th point in the regime that reaches far enough is stored
// with what a jump from it needs, in a table of bounded size that keeps
// the longer jumps (a point not found is walked as usual).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "report/Csat.h"
#include "search/decision_memo.h"

class WalkJumps
{
public:
  // A walk's state at a decision point (or where it stopped): the position
  // examined next (end forward, start backward), the unit position, the
  // running score and the counts.
  struct State
  {
    const char*  pos;
    const char*  up;
    long long    score;
    unsigned int mismatches, insertions, deletions, Ns;
  };

  // Where a jump from a decision point leads: the state at m, and the new
  // best state if the best point moves, with the events up to it.
  struct Jump
  {
    State        to;
    bool         best_moves;
    State        best;
    unsigned int best_events;
  };

  // The pieces of the record in growth that came from jumps, as a best
  // state holds them: how many, and how many events of the last one.
  struct PieceMark
  {
    std::size_t  count;
    unsigned int last_events;
  };

  WalkJumps() = default;
  ~WalkJumps();
  WalkJumps(const WalkJumps&)            = delete;
  WalkJumps& operator=(const WalkJumps&) = delete;

  void begin_record(const char* begin, unsigned long n);

  // Jumps are allowed only while set (the growth of a seed in either
  // imperfect mode, which starts with no pieces); jumped() tells whether a
  // walk since took one.
  void allow(bool on);
  bool jumped() const { return jumped_; }
  // Jumps taken, and arenas halved, in this process (tests read them).
  static unsigned long jumps_taken;
  static unsigned long halvings;
  // Every stride-th point of a walk in the regime is stored, if a jump from
  // it passes over at least min_span decision points. Each is an event, so
  // a record that jumped mostly has a long alignment, dropped in any case.
  // Tests set smaller values, so that there are many short jumps.
  static std::size_t stride;
  static std::size_t min_span;
  // Bounds of the arena's size (8 bytes a letter of the record between
  // them); tests set them small, so that it is often full.
  static std::size_t arena_least;
  static std::size_t arena_most;

  // A walk in direction dir (0 forward, 1 backward) of the unit ub .. ub + k,
  // after memo.begin_walk for it.
  void begin_walk(int dir, const char* ub, unsigned int k, DecisionMemo& memo);
  bool on() const { return on_; }

  // Every decision point of the walk, in order, with whether its score is
  // in the regime.
  void note(const State& s, bool regime)
  {
    if (!regime && log_.empty())
      return;  // no jump starts before the walk's first point in the regime
    log_.push_back(Node{s, regime});
    if (log_.size() >= MAX_LOG)
      close_segment(log_.size() - 1);
  }

  // At a decision point in the regime (the last one noted), with the best
  // score b so far: a jump from there, if one is known and B may take it.
  // own_events: the record's own missense entries so far; the events
  // jumped over come after them.
  bool find(const State& at, long long b, unsigned int own_events, Jump& out);

  // The pieces as they stand (for a best state), and back to such a mark.
  PieceMark piece_mark() const { return mark_; }
  void      piece_restore(const PieceMark& m)
  {
    if (m.count == mark_.count && m.last_events == mark_.last_events)
      return;
    if (m.count <= pieces_.size()) {
      pieces_.resize(m.count);
      if (m.count)
        pieces_.back().events = m.last_events;
      mark_ = m;
    }
  }
  // Puts the events of the jumps into the record's list, after a growth
  // with jumps allowed (its own events stay in their order around them).
  void fill_missense(Csat& sat);
  // Sets the mark of every event of the jumps to m (mark0: the mark of the
  // record's first residue), for a record that covers the marks without
  // taking the events into its list.
  void mark_jumped_events(char* mark0, char m) const;

  // The events of the jumps, read one at a time later (the marks painted
  // as the search reaches them, lazy_marks.h): one run per piece, in the
  // walk's order. A run reads the arena, which stays as it is until a
  // growth starts while arena_full().
  struct EventRun
  {
    std::uint32_t at;     // the next event's byte in the arena
    std::uint32_t point;  // the point of the event read last
    unsigned int  left;   // events still to read
    int           dir;
    bool          started;
  };
  void append_runs(std::vector<EventRun>& out) const
  {
    for (const Piece& p : pieces_)
      if (p.events)
        out.push_back(EventRun{p.first, p.point, p.events, p.dir, false});
  }
  bool arena_full() const { return arena_.size() > arena_cap_; }
  // The position whose mark the run's next event sets (left > 0), and
  // moves past it: rising along a forward run, falling along a backward one.
  std::uint32_t next_event(EventRun& r) const
  {
    const unsigned char* a    = arena_.data() + r.at;
    const unsigned char  b    = *a++;
    std::uint32_t        dist = b & ESCAPE;
    if (dist == ESCAPE) {
      dist = static_cast<std::uint32_t>(a[0]) | static_cast<std::uint32_t>(a[1]) << 8 |
             static_cast<std::uint32_t>(a[2]) << 16 | static_cast<std::uint32_t>(a[3]) << 24;
      a += 4;
    }
    if (r.started)
      r.point = r.dir == 0 ? r.point + dist : r.point - dist;
    r.started = true;
    r.at      = static_cast<std::uint32_t>(a - arena_.data());
    --r.left;
    // Backward, a mismatch or an insertion is noted at the letter it takes
    // (before the point's start), a deletion at the start.
    return r.point - (r.dir == 1 && (b >> 6) != 2 ? 1u : 0u);
  }

  // The walk stopped at the sequence end or an N run too long (stop), or
  // where no alternative passed the threshold (the last point noted).
  void end_walk(const State* stop);

private:
  struct Node
  {
    State s;
    bool  regime;
  };
  struct Piece
  {
    unsigned int  at;      // own missense entries before it
    std::uint32_t first;   // its first event in the arena (byte offset)
    std::uint32_t point;   // the position of the point of that event
    unsigned int  events;  // how many
    int           dir;
  };
  struct Entry
  {
    std::uint32_t pos1;  // position offset + 1; 0: empty
    std::uint32_t first_event;  // the event of this point in the arena (byte offset)
    std::uint32_t ub;    // unit of the walk that stored it
    std::uint16_t k;
    std::uint16_t phase;
    std::uint8_t  dir;
    std::int32_t  rel_min, rel_max, to_rel;
    std::uint32_t span;  // decision points jumped over
    std::uint32_t best_pos, to_pos;
    std::uint16_t best_dphase, to_dphase;
    std::uint32_t best_d[4], to_d[4];
  };

  static const std::size_t MAX_LOG  = std::size_t(1) << 14;
  // The arena holds one byte an event: its kind in the top two bits, and
  // how far its decision point lies from the one before it (forward or
  // backward, as the walk went) in the other six; a distance of 63 or more
  // is ESCAPE followed by the distance in four bytes. A piece decodes from
  // its first event on, the position of that event's point being known.
  static const unsigned char ESCAPE = 63;
  static const unsigned      WAYS   = 2;
  // Bytes the arena holds before its older half is forgotten (at the start
  // of a growth, so that no piece points into it): 8 a letter of the
  // record, from 1 MB to 16 MB.
  std::size_t arena_cap_ = 0;
  void        forget_older_half();

  void   make_ready();
  Entry* set_of(int dir, std::uint32_t pos1, const char* up);
  bool   holds(const Entry& x, std::uint32_t pos1, const char* up) const;
  // Stores what the points of log_[0 .. t) need to jump, log_[t] being
  // where the segment ends; log_ then starts again from log_[t].
  void close_segment(std::size_t t);
  void store(std::size_t i, std::size_t m, long long lo, long long hi, std::size_t best, std::uint32_t first_event);
  // Appends the events of the points log_[0 .. t) to the arena; offsets_
  // then holds where each begins.
  void log_events(std::size_t t);
  // Calls f(position, kind) for each event of the piece, in order.
  template <typename F>
  void for_each_event(const Piece& p, F f) const;
  void clear_pieces()
  {
    pieces_.clear();
    mark_ = PieceMark{0, 0};
  }
  std::uint32_t off(const char* p) const { return static_cast<std::uint32_t>(p - begin_); }
  unsigned      phase(const char* up) const { return static_cast<unsigned>(up - ub_); }

  const char*       begin_ = nullptr;
  unsigned long     n_     = 0;
  bool              allowed_ = false;
  bool              jumped_  = false;
  bool              on_      = false;
  bool              ready_   = false;  // the table is empty for this record
  int               dir_     = 0;
  const char*       ub_      = nullptr;
  unsigned int      k_       = 0;
  long long         prefer_  = 1;
  long long         regime_  = 0;
  DecisionMemo*     memo_    = nullptr;
  std::vector<Node> log_;
  // The arena: the events of stored segments.
  std::vector<unsigned char> arena_;
  std::vector<std::uint32_t> offsets_;
  std::vector<Piece>         pieces_;
  PieceMark                  mark_ = {0, 0};  // pieces_ as piece_mark tells it
  std::vector<missense_entry> scratch_;
  Entry*            table_ = nullptr;
  std::size_t       mask_  = 0;
};

#endif
