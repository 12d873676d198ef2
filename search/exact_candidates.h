// The candidates of one unit length of the exact search that the tests of
// their own letters let through: the tests that read only the sequence and
// the parameters, not the coverage mask. A candidate i of unit length k is
// rejected here when its grown score provably stays below the minimum
// score (the runs of seq[x] == seq[x - k] through its copy end, or whole
// blocks of 64 candidates without such a run), when its first copy holds an
// N, or when that copy is one repeated letter; every other candidate is
// handed on in rising order, and the caller tests it on the mask and grows
// it. A rejected candidate leaves no record and marks nothing, so the order
// of these tests and the mask test does not matter.
//
// A scan covers the candidates lo .. hi - 1 and reads the sequence only as
// far as these candidates need (no scan of the rest of the record for each
// range): the threaded search scans ranges of one unit length on several
// threads.
#ifndef KATREL_EXACT_CANDIDATES_H
#define KATREL_EXACT_CANDIDATES_H

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Block rejection for unit length k and score threshold T (1 .. 32): true
// when no candidate whose copy ends at x0 in [X, X + 64) can score T, so
// that all 64 of them may be rejected without a look. Let A(x) say
// seq[x] == seq[x - k]. A candidate's grown score, when no N is involved,
// is the length of the run of true A through its copy end x0 (see the scan
// below), so it can reach T only if a run of at least T true A contains
// x0 - 1 or x0, i.e. some window of T true A starts in [X - T, X + 63].
// The bits cover positions [X - 32, X + 96). A short run through x0 stops
// within [X - 33, X + 95], where the grower looks at seq[y] and
// seq[y - k]; with no N in [X - 33 - k, X + 96) the run length is exact.
// Needs X >= 33 + k and X + 96 <= n; next_N is the first N at or after
// X - 33 - k.
inline bool block_rejected(const char* seq, unsigned long X, unsigned long k, unsigned T, unsigned long next_N)
{
  if (next_N < X + 96)
    return false;
  const char* p  = seq + X - 32;
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;
  for (int b = 0; b < 8; ++b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b - k));
    const std::uint64_t m = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    if (b < 4)
      lo |= m << (16 * b);
    else
      hi |= m << (16 * (b - 4));
  }
  using u128 = unsigned __int128;
  const u128 v = (static_cast<u128>(hi) << 64) | lo;
  // Bit w of r: the T positions from w on all have A true.
  u128     r   = v;
  unsigned len = 1;
  while (2 * len <= T) {
    r &= r >> len;
    len *= 2;
  }
  if (len < T)
    r &= r >> (T - len);
  const u128 windows = ((static_cast<u128>(1) << 96) - 1) ^ ((static_cast<u128>(1) << (32 - T)) - 1);
  return (r & windows) == 0;
}
#endif

class ExactCandidates
{
  const char* const   seq_;
  const unsigned long n_, k_;
  const long          min_score_;
  const bool          quick_;  // the run tests (off: every candidate is grown)
  const unsigned long lo_, hi_;

public:
  ExactCandidates(const char* seq, unsigned long n, unsigned long k, long min_score, bool quick, unsigned long lo,
                  unsigned long hi)
    : seq_(seq), n_(n), k_(k), min_score_(min_score), quick_(quick), lo_(lo), hi_(hi)
  {
  }

  // Calls status(i) for every candidate position i that is a multiple of
  // 256, before candidate(i) for each candidate let through.
  template <typename Candidate, typename Status>
  void run(Candidate&& candidate, Status&& status) const
  {
    const char* const   seq = seq_;
    const unsigned long n = n_, k = k_, hi = hi_;
    const long          min_score = min_score_;

    // Let A(x) say seq[x] == seq[x - k]. Growing the copy i .. i + k
    // compares, to the right, seq[x] with the unit character it lines up
    // with, which is seq[x - k] as long as every character passed so far
    // matched; to the left likewise seq[y - k] with seq[y]. So without Ns
    // the grown score is exactly the number of true A(x) in the run that
    // goes right from x0 = i + k (forward part) plus the run that ends at
    // x0 - 1 (backward part, y - k >= 0). Only an N where such a run stops
    // can make the grower go further (it may pass over N runs); there the
    // candidate goes through the full tests.
    //   back_run, back_stop_N: the backward run ending at x0 - 1 and
    //                          whether it stopped at an N;
    //   fwd_stop, fwd_stop_N:  first x >= x0 with A(x) false (or n), and
    //                          whether seq[x] is an N there.
    // A run is counted only up to `cap` past what any candidate of the
    // range needs: a run of cap or more lets every candidate through, as
    // the whole run would, whether or not it ends at an N.
    const unsigned long cap         = min_score > 1 ? static_cast<unsigned long>(min_score) : 1;
    const unsigned long fwd_limit   = hi + k + cap < n ? hi + k + cap : n;
    unsigned long       back_run    = 0;
    bool                back_stop_N = false;
    unsigned long       fwd_stop    = 0;
    bool                fwd_stop_N  = false;

    // Whole blocks of 64 candidates are rejected at once where no run of
    // min(T, 32) true A is near (a run of T has one of 32); the state of
    // the runs is then rebuilt at the next candidate looked at, as at the
    // start of the range.
    const unsigned block_T = !quick_ ? 0u : min_score > 32 ? 32u : static_cast<unsigned>(min_score > 0 ? min_score : 0);
    const unsigned long block_N_limit = hi + k + 96 < n ? hi + k + 96 : n;  // the block test looks below this
    unsigned long       next_N        = 0;  // first N at or after the block's low end
    bool                resync        = true;

    // The first N at or after the candidate position; an N from hi + k - 1
    // on lies in no candidate's first copy.
    const unsigned long copy_limit = hi + k - 1;
    const void*         m          = lo_ < copy_limit ? std::memchr(seq + lo_, 'N', copy_limit - lo_) : nullptr;
    unsigned long       first_N    = m ? static_cast<unsigned long>(static_cast<const char*>(m) - seq) : copy_limit;

    for (unsigned long i = lo_; i < hi; ++i) {
      const unsigned long x0 = i + k;
#if defined(__SSE2__)
      if ((i & 63) == 0 && block_T > 0 && x0 >= 33 + k && x0 + 96 <= n) {
        const unsigned long low = x0 - 33 - k;
        if (next_N < low) {
          const char* q = static_cast<const char*>(std::memchr(seq + low, 'N', block_N_limit - low));
          next_N        = q ? static_cast<unsigned long>(q - seq) : block_N_limit;
        }
        if (block_rejected(seq, x0, k, block_T, next_N)) {
          if (i % 256 == 0)
            status(i);
          i += 63;
          resync = true;
          continue;
        }
      }
#endif
      if (resync) {
        // The backward run ending at x0 - 1, counted afresh.
        unsigned long y = x0 - 1;
        back_run = 0;
        while (y >= k && seq[y] == seq[y - k] && back_run < cap) {
          ++back_run;
          --y;
        }
        back_stop_N = back_run < cap && y >= k && seq[y - k] == 'N';
        resync      = false;
      } else {
        // A(x0 - 1) extends or breaks the backward run.
        if (seq[x0 - 1] == seq[x0 - 1 - k])
          ++back_run;
        else {
          back_run    = 0;
          back_stop_N = seq[x0 - 1 - k] == 'N';
        }
      }

      if (i % 256 == 0)
        status(i);

      if (quick_ && !back_stop_N) {
        if (fwd_stop < x0) {
          fwd_stop = x0;
          while (fwd_stop < fwd_limit && seq[fwd_stop] == seq[fwd_stop - k])
            ++fwd_stop;
          fwd_stop_N = fwd_stop < n && seq[fwd_stop] == 'N';
        }
        if (!fwd_stop_N && static_cast<long>((fwd_stop - x0) + back_run) < min_score)
          continue;
      }

      if (first_N < i) {
        const char* q = static_cast<const char*>(std::memchr(seq + i, 'N', copy_limit - i));
        first_N       = q ? static_cast<unsigned long>(q - seq) : copy_limit;
      }
      if (first_N < i + k)  // the copy holds an N
        continue;

      // A single-letter unit belongs to unit length 1.
      unsigned long same = 1;
      while (same < k && seq[i + same] == seq[i])
        ++same;
      if (same == k)
        continue;

      candidate(i);
    }
  }
};

} // namespace

#endif
