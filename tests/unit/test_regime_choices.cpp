// Choices worked out for whole blocks of a walk, and perfect stretches
// compared eight letters at a time: both must give exactly what the plain
// look-ahead and the letter-by-letter loop give.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "config/global-types-and-parameters.h"
#include "search/CSearchController.h"
#include "search/regime_choices.h"
#include "search/unit_stretch.h"
#include "sequence/CSequence_Mol.h"
#include "tests/support/random_dna.h"
#include "tests/support/search_fixture.h"
#include "tests/support/search_outcome.h"

namespace {

using katrel_test::diverged_array;
using katrel_test::random_dna;

class RegimeChoicesTest : public katrel_test::SearchFixture
{
protected:
  void TearDown() override
  {
    RegimeChoices::patience = saved_patience;
    SearchFixture::TearDown();
  }
  const unsigned long saved_patience = RegimeChoices::patience;

  // The plain choice at a decision point, from the look-ahead's own
  // interface: the first of the highest of the three alternatives, at a
  // score far above the pruning threshold. dir 0: the letter at pos is
  // examined, dir 1 the letter before it.
  static RegimeChoices::Choice plain_choice(CSearchController& ctl, int dir, const char* pos, const char* up,
                                            const char* ub, int k, const char* b, const char* e)
  {
    const int   s  = 100000;
    const int   m  = global_mismatch_score, g = global_indel_score;
    const char* ue = ub + k;
    const char* nx = up + 1 == ue ? ub : up + 1;
    const char* pv = up == ub ? ue - 1 : up - 1;
    int         vm, vi, vd;
    if (dir == 0) {
      vm = ctl.extend_imperfect_forward_leap_ahead(pos + 1, nx, ub, ue, s + m, k, 1, e, s);
      vi = ctl.extend_imperfect_forward_leap_ahead(pos + 1, up, ub, ue, s + g, k, 1, e, s);
      vd = ctl.extend_imperfect_forward_leap_ahead(pos, nx, ub, ue, s + g, k, 1, e, s);
    } else {
      vm = ctl.extend_imperfect_backward_leap_ahead(pos - 1, pv, ub, ue, s + m, k, 1, b - 1, s);
      vi = ctl.extend_imperfect_backward_leap_ahead(pos - 1, up, ub, ue, s + g, k, 1, b - 1, s);
      vd = ctl.extend_imperfect_backward_leap_ahead(pos, pv, ub, ue, s + g, k, 1, b - 1, s);
    }
    RegimeChoices::Choice c = RegimeChoices::MISMATCH;
    int                   v = vm;
    if (vi > v) {
      v = vi;
      c = RegimeChoices::INSERTION;
    }
    if (vd > v)
      c = RegimeChoices::DELETION;
    return c;
  }
};

// Every decision point of diverged arrays and random sequence, in both
// directions, with units of 1 to 32 letters, depth limits 1 to 6, varied
// scores and N runs: a choice the block knows is the look-ahead's, and
// most choices are known.
TEST_F(RegimeChoicesTest, BlockChoicesAreThoseOfTheLookAhead)
{
  std::mt19937 g(2026);
  long         known = 0, asked = 0;
  for (int iter = 0; iter < 40; ++iter) {
    init_param();
    global_maximum_recursion_depth = 1 + static_cast<int>(g() % 6);
    if (iter % 3 == 1)
      global_mismatch_score = -2 - static_cast<int>(g() % 6), global_indel_score = -2 - static_cast<int>(g() % 6);
    global_Ns_allowed_in_a_row = iter % 4 == 2 ? 0 : 2;
    const unsigned    k    = 1 + g() % 32;
    const std::string unit = random_dna(g, k);
    std::string       s    = iter % 5 == 4 ? random_dna(g, 3000)
                                           : diverged_array(g, unit, 3000, 0.01 + 0.01 * (g() % 12), iter % 2 == 1);
    seq.residues.assign(s.data(), s.data() + s.size());
    CSearchController ctl(1, seq);
    const char* const b  = seq.residues_begin();
    const char* const e  = b + s.size();
    const char* const ub = b + g() % (s.size() - k);
    const bool accept_Ns = !global_treat_Ns_as_missense && global_Ns_allowed_in_a_row != 0;
    for (int dir = 0; dir < 2; ++dir) {
      RegimeChoices rc;
      RegimeChoices::patience = 0;
      rc.begin_walk(true, dir, ub, k, dir == 0 ? e : b, global_mismatch_score, global_indel_score,
                    global_maximum_recursion_depth, accept_Ns);
      // A walk through the sequence: decision points in order, at every
      // unit position that disagrees there.
      for (long i = 0; i < static_cast<long>(s.size()); i += 1 + static_cast<long>(g() % 6)) {
        const char* pos = dir == 0 ? b + i : e - i;
        if (dir == 0 ? pos == e : pos == b)
          break;
        const char c = dir == 0 ? *pos : pos[-1];
        for (int tries = 0; tries < 3; ++tries) {
          const unsigned phase = g() % k;
          const char*    up    = ub + phase;
          if (*up == c || (c == 'N' && accept_Ns))
            continue;
          const RegimeChoices::Choice fast = rc.find(pos, up);
          ++asked;
          if (fast == RegimeChoices::UNKNOWN)
            continue;
          ++known;
          ASSERT_EQ(plain_choice(ctl, dir, pos, up, ub, static_cast<int>(k), b, e), fast)
              << "iteration " << iter << " direction " << dir << " position " << i << " phase " << phase;
        }
      }
    }
  }
  EXPECT_GT(known, asked / 2);
}

// Whole searches with blocks from the first look-ahead in the regime on:
// random diverged arrays between random flanks, all three modes, options
// varied; the records and the report are those of the plain search.
TEST_F(RegimeChoicesTest, SearchesWithBlocksGiveThePlainResult)
{
  std::mt19937        g(4242);
  const unsigned long blocks_before = RegimeChoices::blocks_built;
  for (int iter = 0; iter < 30; ++iter) {
    init_param();
    RegimeChoices::patience = iter % 3;
    switch (iter % 6) {
    case 1: global_prefer_longer_repeat = 0; break;
    case 2: global_maximum_recursion_depth = 1 + g() % 8; break;
    case 3: global_mismatch_score = -2 - static_cast<int>(g() % 5), global_indel_score = -3; break;
    case 4: global_Ns_allowed_in_a_row = 1 + static_cast<int>(g() % 3); break;
    case 5: global_treat_Ns_as_missense = true; break;
    default: break;
    }
    global_min_unit_length = 2 + g() % 6;
    global_max_unit_length = global_min_unit_length + g() % 8;
    CSearchController::reset_minimum_arrays();
    const std::string unit = random_dna(g, 2 + g() % 12);
    const std::string s    = random_dna(g, 50 + g() % 200) +
                          diverged_array(g, unit, 2000 + g() % 2000, 0.01 + 0.01 * (g() % 10), g() % 2 == 0) +
                          random_dna(g, 50 + g() % 200);
    const int mode = iter % 3 == 0 ? 1 : 2;
    const katrel_test::Outcome slow = katrel_test::search_outcome(seq, s, mode, false);
    const katrel_test::Outcome fast = katrel_test::search_outcome(seq, s, mode, true);
    ASSERT_EQ(slow.records, fast.records) << "iteration " << iter;
    ASSERT_EQ(slow.report, fast.report) << "iteration " << iter;
  }
  EXPECT_GT(RegimeChoices::blocks_built - blocks_before, 100u);
}

// Stretches forward and backward from every position and unit position,
// up to limits near and far, against the letter-by-letter loop: units of 1
// to 40 letters (the pattern) and 300 (letter by letter).
TEST(UnitPatternTest, StretchesEndWhereTheLetterLoopEnds)
{
  std::mt19937 g(77);
  for (int iter = 0; iter < 60; ++iter) {
    const unsigned    k    = iter == 59 ? 300 : 1 + g() % 40;
    const std::string unit = random_dna(g, k);
    std::string       s    = diverged_array(g, unit, 600, 0.02 * (g() % 4), false);
    s += unit;
    const char* const b  = s.data();
    const char* const e  = b + s.size();
    const char* const ub = b + s.size() - k;
    const UnitPattern pat(ub, k);
    for (long i = 0; i < static_cast<long>(s.size()); i += 1 + static_cast<long>(g() % 5)) {
      const unsigned phase = g() % k;
      const char*    lim   = g() % 2 ? e : std::min(e, b + i + static_cast<long>(g() % 20));
      const char*    first = g() % 2 ? b : std::max(b, b + i - static_cast<long>(g() % 20));
      // Forward.
      const char* p = b + i, *u = ub + phase;
      const char* p0 = p, *u0 = u;
      while (p0 < lim && *p0 == *u0) {
        ++p0;
        u0 = u0 + 1 == ub + k ? ub : u0 + 1;
      }
      if (p <= lim) {
        const unsigned long len = static_cast<unsigned long>(p0 - p);
        EXPECT_EQ(len, pat.forward(p, u, lim));
        EXPECT_EQ(p0, p);
        EXPECT_EQ(u0, u);
      }
      // Backward.
      p  = b + i;
      u  = ub + phase;
      p0 = p;
      u0 = u;
      while (p0 > first && p0[-1] == *u0) {
        --p0;
        u0 = u0 == ub ? ub + k - 1 : u0 - 1;
      }
      if (p >= first) {
        const unsigned long len = static_cast<unsigned long>(p - p0);
        EXPECT_EQ(len, pat.backward(p, u, first));
        EXPECT_EQ(p0, p);
        EXPECT_EQ(u0, u);
      }
    }
  }
}

} // namespace
