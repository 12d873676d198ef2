#ifndef KATREL_LEAP_DOMINANCE_H
#define KATREL_LEAP_DOMINANCE_H

// Dominated nodes of the look-ahead (a search shortcut of the imperfect
// extension).
//
// At a decision point the look-ahead scores each alternative by the highest
// running score at the end of any perfect stretch in the tree below it:
// 3 + 9 + ... + 3^D stretches, and inside a satellite array, or with a long
// unit, hardly any branch is pruned. But many nodes of the tree are the
// same state reached twice: a mismatch, and an insertion followed by a
// deletion, both lead on from the next letter in the next unit position;
// only the depth and the score differ.
//
// A node, after its perfect stretch, is its sequence position p and unit
// position u, its depth d and its running score s. Call node A dominating
// node B when both stand at the same p and u, d_A <= d_B and s_A >= s_B.
//
// Why a dominated node's subtree may be left out. When the pruning
// threshold is the constant L = -k - P (R >= n + k, as the table of
// remembered choices requires, decision_memo.h), whether an event is tried
// depends on the score after it only, and a higher score passes wherever a
// lower one does. Stretches, N runs and the sequence end depend on p and u
// only. So every path of events below B can be taken below A as well (A has
// at least as many levels left), through the same positions, with scores
// higher by s_A - s_B: each stretch end below B has one below A that is at
// least as high. Now let A be a node whose subtree is complete (all of it
// looked at, but for subtrees left out by this same rule) before B is
// reached. Every stretch end below B then has one at least as high that was
// looked at earlier: below A, or, if that one lies in a subtree left out,
// below the node that dominated it, which was complete earlier still
// (follow the chain back in time; it ends). Nodes complete before B lie in
// B's alternative or in an alternative tried before it. So for every i the
// highest stretch end over the first i alternatives is the same with the
// rule as without it; and the choice, which takes an alternative exactly
// when it raises that highest value (ties go to the earlier one), is the
// same. B still counts its own stretch end: a node left out returns its
// score after the stretch, so the value of each alternative is unchanged
// whenever it matters. (The values of single nodes may come out lower, so
// the rule serves the choice of the extension, not the look-ahead's own
// interface.)
//
// The nodes of one decision are kept in a small table, cleared (by a
// generation count) for each decision; it holds two (depth, score) pairs a
// node, and when it is full nodes are simply not added (fewer are left
// out). Ancestors are never in it: a node is added when its subtree is
// complete.

#include <cstddef>
#include <cstdint>

class LeapDominance
{
public:
  // Objects live in static storage (one per thread, zeroed); a table made
  // otherwise must be value-initialised: LeapDominance t{}.
  // A new decision point: forget the nodes of the last one.
  void begin()
  {
    if (++generation_ == 0) {
      for (Slot& x : slots_)
        x.generation = 0;
      generation_ = 1;
    }
  }

  // Whether a node with complete subtree at (pos, up) had depth <= d and
  // score >= s.
  bool dominated(const char* pos, const char* up, unsigned d, int s) const
  {
    std::size_t i = index(pos, up);
    for (unsigned probe = 0; probe < PROBES; ++probe, i = (i + 1) & (SLOTS - 1)) {
      const Slot& x = slots_[i];
      if (x.generation != generation_)
        return false;
      if (x.pos == pos && x.up == up)
        return (x.d[0] <= d && x.s[0] >= s) || (x.d[1] <= d && x.s[1] >= s);
    }
    return false;
  }

  // A node whose subtree is complete.
  void add(const char* pos, const char* up, unsigned d, int s)
  {
    std::size_t i = index(pos, up);
    for (unsigned probe = 0; probe < PROBES; ++probe, i = (i + 1) & (SLOTS - 1)) {
      Slot& x = slots_[i];
      if (x.generation != generation_) {
        x.generation = generation_;
        x.pos        = pos;
        x.up         = up;
        x.d[0] = x.d[1] = d;
        x.s[0] = x.s[1] = s;
        return;
      }
      if (x.pos == pos && x.up == up) {
        // Pair 0: the lowest depth (of those the highest score); pair 1:
        // the highest score (of those the lowest depth).
        if (d < x.d[0] || (d == x.d[0] && s > x.s[0])) {
          x.d[0] = d;
          x.s[0] = s;
        }
        if (s > x.s[1] || (s == x.s[1] && d < x.d[1])) {
          x.d[1] = d;
          x.s[1] = s;
        }
        return;
      }
    }
  }

private:
  static const std::size_t SLOTS  = 512;
  static const unsigned    PROBES = 8;

  // Plain data, so that a table with static storage starts zeroed (all
  // slots of generation 0, which no decision uses) without a constructor.
  struct Slot
  {
    std::uint32_t generation;
    unsigned      d[2];
    int           s[2];
    const char*   pos;
    const char*   up;
  };

  static std::size_t index(const char* pos, const char* up)
  {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(pos) * 0x9e3779b97f4a7c15ULL ^
                      reinterpret_cast<std::uintptr_t>(up) * 0xc2b2ae3d27d4eb4fULL;
    return static_cast<std::size_t>(h >> 40) & (SLOTS - 1);
  }

  std::uint32_t generation_;
  Slot          slots_[SLOTS];
};

#endif
