#ifndef KATREL_REGIME_CHOICES_H
#define KATREL_REGIME_CHOICES_H

// The extension's choices for a whole stretch of sequence at once (a search
// shortcut of both imperfect modes).
//
// A walk across a diverged satellite array meets a decision point every few
// letters, and each of them costs a look-ahead tree of up to
// 3 + 9 + ... + 3^D stretches. The remembered choices (decision_memo.h) and
// the jumps (walk_jumps.h) spare the walks that follow an earlier one, but
// every unit that reaches across the array (the array's unit, and the units
// that differ from it in one letter, which the direct search grows from the
// array's alignment errors) walks it once in each direction by itself.
//
// Why a table is exact. In the regime of the table of remembered choices
// (score at least L + D * c + 1 with the constant threshold L = -k - P,
// decision_memo.h) no alternative anywhere in the look-ahead is pruned, so
// the value of a node is its score s plus G_r(x, u), where r is the number
// of events it may still take (D - its depth), x the sequence position its
// stretch starts from and u the unit position: G_r(x, u) is the length of
// the perfect stretch from there, plus, when the stretch stops at a letter
// that disagrees and r > 0, max(0, m + G_{r-1}(x + 1, u + 1),
// g + G_{r-1}(x + 1, u), g + G_{r-1}(x, u + 1)) for the mismatch, the
// insertion and the deletion (m, g the event scores); at the end of the
// sequence the stretch stops with nothing more. That is the look-ahead's
// "highest stretch end below, or the node's own", written as a recurrence:
// a letter that agrees gives G_r(x, u) = 1 + G_r(x + 1, u + 1). At a
// decision point (x, u) the extension compares m + G_{D-1}(x + 1, u + 1),
// g + G_{D-1}(x + 1, u) and g + G_{D-1}(x, u + 1) (its own score cancels)
// and takes the first of the highest. So the choice at every position and
// unit position of a stretch of sequence follows from one pass over it,
// from its far end back, with D values for each unit position: k * D
// values a letter, against a tree of about a hundred stretches for each
// decision point.
//
// The far end of a block is not the sequence's: values there are unknown.
// They are set to BIG, far above any score a block can give, and every
// value worked out from one of them stays above BIG / 2 (a block is much
// shorter than BIG / 2 and events subtract at most D * c). A choice is
// taken from the table only when none of its three values is above BIG / 2:
// then no unknown value entered it, and it is the look-ahead's. The block
// also ends before the first N when runs of N are passed over (the plain
// walk handles those). Walks go forward (x, u increasing) or backward (the
// letter before x, u decreasing); a backward block is the same recurrence
// on the letters read backward with the unit read backward.
//
// A block is worked out only for a walk that has already needed many look-
// aheads in the regime, so walks that are short or follow earlier walks
// never pay for it; each block serves the walk that made it (the next walk
// starts afresh), and units up to MAX_UNIT letters and depth limits up to
// MAX_DEPTH and event costs up to MAX_COST are served.

#include <cstddef>
#include <cstdint>
#include <vector>

class RegimeChoices
{
public:
  enum Choice : unsigned char { UNKNOWN = 0, MISMATCH, INSERTION, DELETION };

  static constexpr unsigned MAX_UNIT  = 32;
  static constexpr unsigned MAX_DEPTH = 8;
  // Largest event cost served (the values are 16-bit).
  static constexpr long long MAX_COST = 1000;
  // Positions a block gives choices for (the first block of a walk gives
  // FIRST_SPAN, each next one twice as many as the one before, up to SPAN),
  // and how far it reads beyond them.
  static constexpr long FIRST_SPAN = 256;
  static constexpr long SPAN       = 2048;
  static constexpr long MARGIN     = 256;
  // Look-aheads in the regime a walk takes before it is given blocks.
  static unsigned long patience;

  RegimeChoices() = default;
  RegimeChoices(const RegimeChoices&)            = delete;
  RegimeChoices& operator=(const RegimeChoices&) = delete;

  // A new walk in direction dir (0 forward, 1 backward) of the unit
  // ub .. ub + k up to limit (the sequence end forward, its first residue
  // backward), with the event scores and the depth limit; on: the table of
  // remembered choices serves the walk (its regime is what makes a block
  // exact).
  void begin_walk(bool on, int dir, const char* ub, unsigned k, const char* limit, long long mismatch,
                  long long indel, int depth_limit, bool accept_Ns)
  {
    on_ = on && k >= 1 && k <= MAX_UNIT && depth_limit >= 1 && depth_limit <= static_cast<int>(MAX_DEPTH) &&
          mismatch < 0 && -mismatch <= MAX_COST && indel < 0 && -indel <= MAX_COST;
    span_      = 0;
    start_     = nullptr;
    needed_    = 0;
    next_span_ = FIRST_SPAN;
    if (!on_)
      return;
    dir_       = dir;
    ub_        = ub;
    k_         = k;
    limit_     = limit;
    m_         = mismatch;
    g_         = indel;
    depth_     = depth_limit;
    accept_Ns_ = accept_Ns;
  }

  // The choice at a decision point in the regime, where the walk examines
  // the letter at pos (forward) or before pos (backward) with the unit
  // position up; UNKNOWN when the plain look-ahead has to work it out.
  Choice find(const char* pos, const char* up)
  {
    if (!on_)
      return UNKNOWN;
    const long j = dir_ == 0 ? pos - start_ : start_ - pos;
    if (j < 0 || j >= span_) {
      if (++needed_ < patience)
        return UNKNOWN;
      build(pos);
      if (span_ == 0)
        return UNKNOWN;
      return at(0, up);
    }
    return at(j, up);
  }

  // Blocks worked out in this process (tests read it).
  static unsigned long blocks_built;

private:
  Choice at(long j, const char* up) const
  {
    unsigned psi = static_cast<unsigned>(up - ub_);
    if (dir_ == 1 && psi != 0)
      psi = k_ - psi;
    return static_cast<Choice>(choice_[static_cast<std::size_t>(j) * k_ + psi]);
  }
  void build(const char* pos);

  bool          on_     = false;
  int           dir_    = 0;
  const char*   ub_     = nullptr;
  unsigned      k_      = 0;
  const char*   limit_  = nullptr;
  long long     m_      = 0;
  long long     g_      = 0;
  int           depth_  = 0;
  bool          accept_Ns_ = false;
  unsigned long needed_ = 0;   // look-aheads in the regime outside a block
  const char*   start_  = nullptr;  // the block: its first position
  long          span_   = 0;        // positions with choices
  long          next_span_ = 0;     // of the walk's next block
  std::vector<unsigned char> choice_;
  std::vector<char>          letters_;  // the block's letters in walk order
  std::vector<std::int16_t>  rows_;     // two rows of D x (k + 1) values
};

#endif
