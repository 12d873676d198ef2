// The look-ahead leaves out the subtrees of dominated nodes (same sequence
// and unit position as a node looked at before, no more depth, no higher
// score): the table itself, and extensions that must choose exactly as the
// plain look-ahead does.

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "config/global-types-and-parameters.h"
#include "report/Csat.h"
#include "search/CSearchController.h"
#include "search/leap_dominance.h"
#include "sequence/CSequence_Mol.h"
#include "tests/support/random_dna.h"
#include "tests/support/search_fixture.h"

namespace {

using katrel_test::diverged_array;
using katrel_test::random_dna;

TEST(LeapDominanceTable, DominatedNeedsSamePlaceNoMoreDepthNoHigherScore)
{
  static const char seq[] = "ACGTACGT";
  static LeapDominance t;
  t.begin();
  EXPECT_FALSE(t.dominated(seq + 3, seq + 1, 4, 0));
  t.add(seq + 3, seq + 1, 2, 10);
  EXPECT_TRUE(t.dominated(seq + 3, seq + 1, 2, 10));
  EXPECT_TRUE(t.dominated(seq + 3, seq + 1, 5, -3));
  EXPECT_FALSE(t.dominated(seq + 3, seq + 1, 1, 10));   // more depth left
  EXPECT_FALSE(t.dominated(seq + 3, seq + 1, 2, 11));   // higher score
  EXPECT_FALSE(t.dominated(seq + 4, seq + 1, 2, 0));    // other position
  EXPECT_FALSE(t.dominated(seq + 3, seq + 2, 2, 0));    // other unit position
  // Two pairs that do not dominate each other are both kept.
  t.add(seq + 3, seq + 1, 1, 4);
  EXPECT_TRUE(t.dominated(seq + 3, seq + 1, 1, 4));
  EXPECT_TRUE(t.dominated(seq + 3, seq + 1, 3, 10));
  EXPECT_FALSE(t.dominated(seq + 3, seq + 1, 1, 5));
  // A new decision forgets them.
  t.begin();
  EXPECT_FALSE(t.dominated(seq + 3, seq + 1, 5, -100));
}

class LeapDominanceTest : public katrel_test::SearchFixture
{
protected:
  // Every field and event of the record grown from the unit copy at s.
  std::string grow(const std::string& s, long at, unsigned k, bool shortcuts)
  {
    CSearchController::search_shortcuts = shortcuts;
    seq.residues.assign(s.data(), s.data() + s.size());
    seq.name.assign("t", "t" + 1);
    CSearchController ctl(1, seq);
    const char* const b   = seq.residues_begin();
    Csat*             sat = sat_alloc.get_new(b + at, b + at + k);
    ctl.extend_imperfect_forward(*sat, seq.residues_end());
    ctl.extend_imperfect_backward(*sat, b - 1);
    std::string out = std::to_string(sat->start - b) + " " + std::to_string(sat->end - b) + " f" +
                      std::to_string(sat->forward_unit_pos - b) + " b" + std::to_string(sat->backward_unit_pos - b) +
                      " s" + std::to_string(sat->score) + " " + std::to_string(sat->mismatches) + "/" +
                      std::to_string(sat->insertions) + "/" + std::to_string(sat->deletions) + "/" +
                      std::to_string(sat->Ns) + ":";
    for (const missense_entry& m : sat->missense)
      out += " " + std::to_string(m.first - b) + m.second;
    sat_alloc.give_back(sat);
    return out;
  }
};

// Seeds on diverged arrays and random sequence, units of 1 to 60 letters,
// depths 1 to 7, other scores, both tie rules, N runs: the grown records
// are those of the plain look-ahead. (The rule is off where the maximum
// score reduction is finite; a few cases check that too.)
TEST_F(LeapDominanceTest, ExtensionsChooseAsThePlainLookAhead)
{
  std::mt19937 g(3344);
  int          grown = 0, long_ones = 0;
  for (int iter = 0; iter < 120; ++iter) {
    init_param();
    global_maximum_recursion_depth = 1 + g() % 7;
    global_prefer_longer_repeat    = g() % 2;
    if (iter % 3 == 1) {
      global_mismatch_score = -2 - static_cast<int>(g() % 6);
      global_indel_score    = -2 - static_cast<int>(g() % 6);
    }
    if (iter % 5 == 2)
      global_Ns_allowed_in_a_row = static_cast<int>(g() % 4);
    if (iter % 7 == 3)
      global_treat_Ns_as_missense = true;
    if (iter % 5 == 4)
      global_maximum_scorereduction = 2 + static_cast<int>(g() % 25);
    const unsigned    k    = 1 + g() % (iter % 4 == 0 ? 60 : 12);
    const std::string unit = random_dna(g, k);
    const double      rate = 0.02 + 0.12 * static_cast<double>(g() % 100) / 100.0;
    const std::string s    = iter % 6 == 5 ? random_dna(g, 600)
                                           : random_dna(g, g() % 80) + diverged_array(g, unit, 300 + g() % 900, rate,
                                                                                     g() % 2 == 0) +
                                              random_dna(g, g() % 80);
    for (int seed = 0; seed < 6; ++seed) {
      const long at = static_cast<long>(g() % (s.size() - k));
      if (s.compare(static_cast<std::size_t>(at), k, std::string(k, 'N')) == 0 ||
          s.find('N', static_cast<std::size_t>(at)) < static_cast<std::size_t>(at) + k)
        continue;
      const std::string plain = grow(s, at, k, false);
      const std::string fast  = grow(s, at, k, true);
      ASSERT_EQ(plain, fast) << "iteration " << iter << " seed at " << at << " unit length " << k;
      ++grown;
      long_ones += plain.size() > 60;
    }
  }
  EXPECT_GT(grown, 500);
  EXPECT_GT(long_ones, 100);
}

} // namespace
