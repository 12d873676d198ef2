// The anchor marks painted as the seeds reach them must read, at every
// seed, as the marks painted at once, and end every pass the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "report/Csat.h"
#include "search/CAnchorSeq.h"
#include "search/lazy_marks.h"
#include "search/walk_jumps.h"

namespace {

class LazyMarksTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    LazyMarks::lazy_from     = saved_from;
    LazyMarks::stretch       = saved_stretch;
    LazyMarks::compact_least = saved_compact;
  }
  const long        saved_from    = LazyMarks::lazy_from;
  const long        saved_stretch = LazyMarks::stretch;
  const std::size_t saved_compact = LazyMarks::compact_least;
};

// Passes with seeds in order over records of up to 3 kb, keeping random
// repeats around some seeds: spans from one seed to the whole record (many
// nested or crossing, as in a satellite array), events in the span on both
// sides of the seed. Every mark a seed reads, and all
// marks after each pass, must be those of painting each repeat at once.
// Stretches and the length from which repeats wait vary down to one
// letter, the stores of waiting events are compacted after a few dozen
// entries, and the arena's moving is played by painting everything at
// random moments.
TEST_F(LazyMarksTest, SeedsReadTheMarksOfPaintingAtOnce)
{
  std::mt19937 g(4096);
  WalkJumps    jumps;
  Csat         sat;
  std::size_t  waited = 0, kept = 0;
  for (int iter = 0; iter < 300; ++iter) {
    const long        n = 20 + static_cast<long>(g() % 3000);
    const std::string seq(static_cast<std::size_t>(n), 'A');
    const char* const b = seq.data();
    CAnchorSeq        marks(b, static_cast<unsigned int>(n));
    std::string       plain(static_cast<std::size_t>(n) + 2, 'a');  // plain[0] is position -1
    LazyMarks         lazy;
    LazyMarks::lazy_from = static_cast<long>(g() % 4 == 0 ? 8192 : g() % 64);
    LazyMarks::stretch   = 1 + static_cast<long>(g() % (g() % 2 ? 8 : 300));
    // The waiting events are compacted often, or (one record in four)
    // never within a pass.
    LazyMarks::compact_least = g() % 4 == 0 ? std::size_t(1) << 20 : 1 + g() % 64;
    const int keep_one_in = 1 + static_cast<int>(g() % 40);

    for (int pass = 0; pass < 3; ++pass) {
      const long k = 2 + static_cast<long>(g() % 12);
      if (n <= k)
        break;
      lazy.begin_pass(marks, jumps, true);
      for (long s = 0; s + k < n; ++s) {
        lazy.reach(s + k);
        for (long p = s - 1; p <= s + k; ++p)
          ASSERT_EQ(marks.mark0[p], plain[static_cast<std::size_t>(p + 1)])
            << "iteration " << iter << " pass " << pass << " seed " << s << " position " << p;
        if (static_cast<int>(g() % static_cast<unsigned>(keep_one_in)) != 0)
          continue;
        const bool whole = g() % 3 == 0;
        const long start = whole ? static_cast<long>(g() % 4) : s - static_cast<long>(g() % (s + 1));
        const long end   = whole ? n - static_cast<long>(g() % 4) : s + k + static_cast<long>(g() % (n - s - k + 1));
        sat.start = b + std::min(start, s);
        sat.end   = b + std::max(end, s + k);
        sat.missense.clear();
        // Forward events rise from the seed's end, backward events fall
        // from the seed's start, all inside the span.
        for (long p = s + k; p < sat.end - b; p += 1 + static_cast<long>(g() % 9))
          sat.missense.push_back(missense_entry{b + p, 'M'});
        for (long p = s; p >= sat.start - b; p -= 1 + static_cast<long>(g() % 9))
          sat.missense.push_back(missense_entry{b + p, 'D'});
        std::fill(plain.begin() + (sat.start - b) + 1, plain.begin() + (sat.end - b) + 1, ' ');
        for (const missense_entry& m : sat.missense)
          plain[static_cast<std::size_t>(m.first - b) + 1] = 'a';
        lazy.cover(sat, s, static_cast<unsigned int>(k), false);
        ++kept;
        waited += lazy.pending() != 0;
        if (g() % 50 == 0)
          lazy.flush();
      }
      lazy.flush();
      ASSERT_EQ(std::string(marks.mark0 - 1, static_cast<std::size_t>(n) + 2), plain)
        << "iteration " << iter << " pass " << pass;
    }
  }
  EXPECT_GT(kept, 10000u);
  EXPECT_GT(waited, kept / 4);
}

} // namespace
