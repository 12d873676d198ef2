// Long imperfect arrays: the remembered decisions of the extension and the
// kept records that drop their alignments must give exactly the report of
// the plain search, in all three modes and under varied options.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "config/global-types-and-parameters.h"
#include "report/Csat.h"
#include "search/CSearchController.h"
#include "sequence/CSequence_Mol.h"
#include "tests/support/random_dna.h"
#include "tests/support/search_fixture.h"
#include "tests/support/search_outcome.h"

namespace {

// The jump sizes of a real run.
const std::size_t real_stride   = WalkJumps::stride;
const std::size_t real_min_span = WalkJumps::min_span;
const std::size_t real_arena_least = WalkJumps::arena_least;
const std::size_t real_arena_most  = WalkJumps::arena_most;

using katrel_test::diverged_array;
using katrel_test::random_dna;
using katrel_test::Outcome;
using katrel_test::search_outcome;

// A higher-order unit: copies of one monomer, each mutated, joined.
std::string higher_order_unit(std::mt19937& g, std::size_t monomer, int copies)
{
  const std::string m = random_dna(g, monomer);
  std::string       h;
  for (int i = 0; i < copies; ++i)
    h += diverged_array(g, m, monomer, 0.15, false).substr(0, monomer);
  return h;
}

class SatelliteShortcutsTest : public katrel_test::SearchFixture
{
protected:

  Outcome run(const std::string& s, int mode, bool shortcuts) { return search_outcome(seq, s, mode, shortcuts); }

  // The walk-jump tests: long alignments dropped (iterations 0, 1 of 4) or
  // kept; mostly many short jumps, that end and start anywhere, and every
  // fourth array with the jumps of a real run; both tie rules.
  static void jump_params(std::mt19937& g, int iter)
  {
    CSearchController::long_alignment = iter % 4 < 2 ? 8 : 1u << 30;
    WalkJumps::stride                 = iter % 4 == 3 ? real_stride : 1 + g() % 4;
    WalkJumps::min_span               = iter % 4 == 3 ? real_min_span : 2 + g() % 24;
    global_prefer_longer_repeat       = iter % 2;
    // In the direct search, the jumped events of long repeats are mostly
    // painted as the seeds reach them.
    LazyMarks::lazy_from     = iter % 3 == 2 ? 8192 : iter % 7;
    LazyMarks::stretch       = 1 + (iter * 13) % 40;
    LazyMarks::compact_least = 1 + (iter * 5) % 30;
    // Every fifth array with an arena of a few hundred bytes or a few kB, whose older
    // half is forgotten again and again.
    WalkJumps::arena_least = WalkJumps::arena_most = iter % 5 == 1 ? 400 + 400 * (iter % 7) : real_arena_most;
    if (iter % 5 != 1)
      WalkJumps::arena_least = real_arena_least;
  }
  // Searches s in the mode with the shortcuts off and on: the same records
  // (events included) and report; counts the records.
  void compare_plain(const std::string& s, int mode, int iter, std::size_t& compared)
  {
    const Outcome slow = run(s, mode, false);
    const Outcome fast = run(s, mode, true);
    ASSERT_EQ(slow.records, fast.records) << "iteration " << iter;
    ASSERT_EQ(slow.report, fast.report) << "iteration " << iter;
    compared += static_cast<std::size_t>(std::count(slow.records.begin(), slow.records.end(), '\n'));
  }
  // The jump sizes of a real run again, and enough records and jumps seen.
  static void end_jumps(std::size_t compared, unsigned long jumps_before, unsigned long halvings_before)
  {
    EXPECT_GT(WalkJumps::halvings - halvings_before, 20u);
    WalkJumps::stride      = real_stride;
    WalkJumps::min_span    = real_min_span;
    WalkJumps::arena_least = real_arena_least;
    WalkJumps::arena_most  = real_arena_most;
    EXPECT_GT(compared, 100u);
    EXPECT_GT(WalkJumps::jumps_taken - jumps_before, 1000u);
  }
};

// Random arrays of a few kb (units of 2 to 20 letters and higher-order
// units, 1 to 12 % diverged, with and without N runs, between random
// flanks), all three modes, varied scores and options. Records drop their
// alignments from 8 events on, so that growing them back is exercised on
// every array; in the direct search long repeats mostly paint their marks
// as the seeds reach them.
TEST_F(SatelliteShortcutsTest, ArraysGiveThePlainSearchResult)
{
  std::mt19937 g(16016);
  std::size_t  long_records = 0, compared = 0;
  for (int iter = 0; iter < 48; ++iter) {
    init_param();
    CSearchController::long_alignment = 8;
    // Long repeats wait for their marks from a few letters on (three
    // arrays in four), painted ahead a few letters at a time.
    LazyMarks::lazy_from = iter % 4 == 0 ? 8192 : iter % 5;
    LazyMarks::stretch   = 1 + (iter * 7) % 50;
    switch (iter % 8) {
    case 1: global_prefer_longer_repeat = 0; break;
    case 2: global_maximum_recursion_depth = 1 + g() % 6; break;
    case 3: global_mismatch_score = -2 - static_cast<int>(g() % 6), global_indel_score = -2 - static_cast<int>(g() % 6); break;
    case 4: global_Ns_allowed_in_a_row = static_cast<int>(g() % 4); break;
    case 5: global_treat_Ns_as_missense = true; break;
    case 6: global_maximum_scorereduction = static_cast<int>(5 + g() % 40); break;
    case 7: global_remove_mostly_hidden = false; break;
    default: break;
    }
    global_min_unit_length = 1 + g() % 4;
    global_max_unit_length = global_min_unit_length + g() % 17;
    if (global_max_unit_length > 20)
      global_max_unit_length = 20;
    CSearchController::reset_minimum_arrays();

    std::string unit = iter % 6 == 5 ? higher_order_unit(g, 3 + g() % 5, 2 + g() % 3) : random_dna(g, 2 + g() % 19);
    const double rate   = 0.01 + 0.11 * static_cast<double>(g() % 100) / 100.0;
    const std::string s = random_dna(g, 100 + g() % 300) +
                          diverged_array(g, unit, 1500 + g() % 2500, rate, g() % 2 == 0) +
                          random_dna(g, 100 + g() % 300);
    const int     mode = iter % 3;
    const Outcome slow = run(s, mode, false);
    const Outcome fast = run(s, mode, true);
    ASSERT_EQ(slow.records, fast.records) << "iteration " << iter << " mode " << mode;
    ASSERT_EQ(slow.report, fast.report) << "iteration " << iter << " mode " << mode;
    compared += static_cast<std::size_t>(std::count(slow.records.begin(), slow.records.end(), '\n'));
    long_records += fast.dropped;
  }
  EXPECT_GT(compared, 500u);
  EXPECT_GT(long_records, 10u);
}

// The exact-then-extend mode: the seeds of an array jump along the walks of
// the seeds before them. Longer arrays, so that walks meet after many
// decision points; short and long alignments (grown again at once, or
// dropped for the report), both tie rules, N runs, other scores.
TEST_F(SatelliteShortcutsTest, ExactSeedsJumpingAlongEarlierWalksGiveThePlainResult)
{
  std::mt19937        g(1184);
  const unsigned long jumps_before = WalkJumps::jumps_taken;
  const unsigned long halvings_before = WalkJumps::halvings;
  std::size_t         compared     = 0;
  for (int iter = 0; iter < 24; ++iter) {
    init_param();
    jump_params(g, iter);
    switch (iter % 8) {
    case 3: global_mismatch_score = -3, global_indel_score = -4; break;
    case 4: global_Ns_allowed_in_a_row = 1 + static_cast<int>(g() % 3); break;
    case 5: global_maximum_recursion_depth = 2 + g() % 4; break;
    case 6: global_min_unit_length = 3, global_max_unit_length = 14; break;
    case 7: global_treat_Ns_as_missense = true; break;
    default: break;
    }
    CSearchController::reset_minimum_arrays();
    const std::string unit = random_dna(g, 2 + g() % 9);
    const double      rate = 0.02 + 0.08 * static_cast<double>(g() % 100) / 100.0;
    // Some arrays run to the record's ends, where walks stop in the middle
    // of a jump's range of points.
    const bool        open = iter % 3 == 0;
    const std::string s    = random_dna(g, open ? 0 : 50 + g() % 200) +
                          diverged_array(g, unit, 4000 + g() % 5000, rate, g() % 2 == 0) +
                          random_dna(g, open ? 0 : 50 + g() % 200);
    compare_plain(s, 1, iter, compared);
    if (HasFatalFailure())
      return;
  }
  end_jumps(compared, jumps_before, halvings_before);
}

// The direct search: seeds that touch the errors of a kept array are grown
// again, and their walks jump along earlier walks; a kept record gets the
// events it jumped over before it covers the marks, and a best point inside
// a jump keeps the events before it. Many short jumps (small strides), both
// tie rules, other scores, N runs, arrays that run to the record's ends.
TEST_F(SatelliteShortcutsTest, DirectSeedsJumpingAlongEarlierWalksGiveThePlainResult)
{
  std::mt19937        g(1718);
  const unsigned long jumps_before = WalkJumps::jumps_taken;
  const unsigned long halvings_before = WalkJumps::halvings;
  std::size_t         compared     = 0;
  for (int iter = 0; iter < 16; ++iter) {
    init_param();
    jump_params(g, iter);
    switch (iter % 8) {
    case 2: global_min_unit_length = 2, global_max_unit_length = 12; break;
    case 3: global_mismatch_score = -3, global_indel_score = -4; break;
    case 4: global_Ns_allowed_in_a_row = 1 + static_cast<int>(g() % 3); break;
    case 5: global_maximum_recursion_depth = 2 + g() % 4; break;
    case 6: global_min_unit_length = 4, global_max_unit_length = 20; break;
    case 7: global_treat_Ns_as_missense = true; break;
    default: break;
    }
    CSearchController::reset_minimum_arrays();
    const std::string unit = iter % 5 == 4 ? higher_order_unit(g, 3 + g() % 3, 2) : random_dna(g, 2 + g() % 9);
    // Some arrays with few errors, where decision points lie far apart.
    const double      rate = iter % 4 == 2 ? 0.004 : 0.02 + 0.08 * static_cast<double>(g() % 100) / 100.0;
    const bool        open = iter % 3 == 0;
    const std::string s    = random_dna(g, open ? 0 : 50 + g() % 200) +
                          diverged_array(g, unit, 2500 + g() % 3000, rate, g() % 2 == 0) +
                          random_dna(g, open ? 0 : 50 + g() % 200);
    compare_plain(s, 2, iter, compared);
    if (HasFatalFailure())
      return;
  }
  end_jumps(compared, jumps_before, halvings_before);
}

// Long arrays with the real sizes of the shortcuts: repeats over 8 kb
// wait for their marks, painted 4 kb ahead at a time, and the walks store
// every 256th point; the direct search, shortcuts on against off, with one
// thread and with two.
TEST_F(SatelliteShortcutsTest, LongArraysWithTheRealSizesGiveThePlainResult)
{
  std::mt19937        g(8192);
  const unsigned long waited_before = LazyMarks::repeats_waited;
  const std::string   s = random_dna(g, 300) + diverged_array(g, "AATGG", 14000, 0.05, false) + random_dna(g, 300) +
                        diverged_array(g, random_dna(g, 10), 9000, 0.02, true) + random_dna(g, 300);
  const Outcome slow = run(s, 2, false);
  for (int threads : {1, 2}) {
    global_threads     = threads;
    const Outcome fast = run(s, 2, true);
    EXPECT_EQ(slow.records, fast.records) << threads << " threads";
    EXPECT_EQ(slow.report, fast.report) << threads << " threads";
  }
  global_threads = 1;
  EXPECT_GT(LazyMarks::repeats_waited - waited_before, 10u);
}

// A kept record that dropped its events gets the very list back.
TEST_F(SatelliteShortcutsTest, DroppedAlignmentGrowsBackTheSameEvents)
{
  std::mt19937      g(171);
  const std::string s = random_dna(g, 200) + diverged_array(g, "AATGG", 6000, 0.05, true) + random_dna(g, 200);
  CSearchController::long_alignment = 1u << 30;
  const Outcome kept = run(s, 2, true);
  CSearchController::long_alignment = 16;
  const Outcome dropped = run(s, 2, true);
  EXPECT_EQ(kept.dropped, 0u);
  EXPECT_GT(dropped.dropped, 0u);
  EXPECT_EQ(kept.records, dropped.records);
  EXPECT_EQ(kept.report, dropped.report);
  EXPECT_NE(kept.report.find("Missense:"), std::string::npos);
}

} // namespace
