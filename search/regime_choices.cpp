// The extension's choices for a block of sequence at once; why they are
// exact is told in regime_choices.h.

#include "search/regime_choices.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

unsigned long RegimeChoices::patience     = 16;
unsigned long RegimeChoices::blocks_built = 0;

namespace {

// Above anything a block can score (at most SPAN + MARGIN), and far from
// the 16-bit limits when up to MAX_DEPTH events of at most MAX_COST are
// subtracted from it or a block's letters added: a value worked out from
// it stays above BIG / 2.
const std::int16_t BIG = std::int16_t(1) << 14;
static_assert(RegimeChoices::SPAN + RegimeChoices::MARGIN < (1 << 13) &&
                  RegimeChoices::MAX_DEPTH * RegimeChoices::MAX_COST < (1 << 13) &&
                  (1 << 14) + RegimeChoices::SPAN + RegimeChoices::MARGIN < 32767,
              "16-bit values");

} // namespace

void RegimeChoices::build(const char* pos)
{
  ++blocks_built;
  // From here on the walk gets a new block as soon as it leaves one.
  needed_ = patience;
  start_  = pos;
  span_   = 0;

  const long avail = dir_ == 0 ? limit_ - pos : pos - limit_;
  const long span = next_span_;
  next_span_      = std::min(2 * span, SPAN);
  long       L     = std::min(avail, span + MARGIN);
  bool       at_end = L == avail;  // the block reaches the sequence's end
  letters_.resize(static_cast<std::size_t>(L));
  for (long j = 0; j < L; ++j) {
    const char c = dir_ == 0 ? pos[j] : pos[-1 - j];
    if (accept_Ns_ && c == 'N') {
      // The plain walk passes over runs of N; the block ends before one.
      L      = j;
      at_end = false;
      break;
    }
    letters_[static_cast<std::size_t>(j)] = c;
  }
  if (L == 0)
    return;
  span_ = std::min(L, span);

  const unsigned k = k_;
  const int      D = depth_;
  // The unit read in walk order: forward from unit position 0, backward
  // from unit position 0 down (unit[0], unit[k - 1], ..., unit[1]).
  std::int16_t unit[MAX_UNIT + 8] = {};
  for (unsigned psi = 0; psi < k; ++psi)
    unit[psi] = static_cast<unsigned char>(ub_[dir_ == 0 || psi == 0 ? psi : k - psi]);
  choice_.assign(static_cast<std::size_t>(span_) * k, UNKNOWN);
  const std::int16_t m = static_cast<std::int16_t>(m_), g = static_cast<std::int16_t>(g_);
  const std::int16_t boundary = at_end ? std::int16_t(0) : BIG;

#if defined(__SSE2__)
  // Eight unit positions a vector; a level of a row is `chunks` vectors.
  // The values at unit position psi + 1 (read cyclically) are a level
  // shifted down by one lane, with the value of unit position 0 put in at
  // lane k - 1. Lanes from k on hold values that are never read.
  const unsigned chunks = (k + 7) / 8;
  const unsigned last   = (k - 1) / 8;  // the vector that holds lane k - 1
  alignas(16) std::int16_t wrap_lane[8] = {};
  wrap_lane[(k - 1) % 8]               = -1;
  const __m128i wrap_mask = _mm_load_si128(reinterpret_cast<const __m128i*>(wrap_lane));
  auto shifted = [&](const __m128i* level, __m128i* out) {
    const __m128i first = _mm_set1_epi16(static_cast<std::int16_t>(_mm_cvtsi128_si32(level[0])));
    for (unsigned q = 0; q < chunks; ++q) {
      __m128i v = _mm_srli_si128(level[q], 2);
      if (q + 1 < chunks)
        v = _mm_or_si128(v, _mm_slli_si128(level[q + 1], 14));
      if (q == last)
        v = _mm_or_si128(_mm_andnot_si128(wrap_mask, v), _mm_and_si128(wrap_mask, first));
      out[q] = v;
    }
  };
  __m128i next[MAX_DEPTH][4], next_up[MAX_DEPTH][4], cur[MAX_DEPTH][4], cur_up[4], eqv[4], units[4];
  for (unsigned q = 0; q < chunks; ++q)
    units[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit + 8 * q));
  for (int r = 0; r < D; ++r)
    for (unsigned q = 0; q < chunks; ++q)
      next[r][q] = _mm_set1_epi16(boundary);
  const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
  const __m128i vm = _mm_set1_epi16(m), vg = _mm_set1_epi16(g), half = _mm_set1_epi16(BIG / 2);
  const __m128i code_m = _mm_set1_epi16(MISMATCH), code_i = _mm_set1_epi16(INSERTION),
                code_d = _mm_set1_epi16(DELETION);

  for (long j = L - 1; j >= 0; --j) {
    const __m128i vc = _mm_set1_epi16(static_cast<unsigned char>(letters_[static_cast<std::size_t>(j)]));
    for (unsigned q = 0; q < chunks; ++q)
      eqv[q] = _mm_cmpeq_epi16(units[q], vc);
    for (int r = 0; r < D; ++r)
      shifted(next[r], next_up[r]);
    for (int r = 0; r < D; ++r) {
      if (r)
        shifted(cur[r - 1], cur_up);
      for (unsigned q = 0; q < chunks; ++q) {
        const __m128i run = _mm_add_epi16(one, next_up[r][q]);
        __m128i       ev  = zero;
        if (r) {
          const __m128i vmis = _mm_add_epi16(vm, next_up[r - 1][q]);
          const __m128i vins = _mm_add_epi16(vg, next[r - 1][q]);
          const __m128i vdel = _mm_add_epi16(vg, cur_up[q]);
          ev                 = _mm_max_epi16(_mm_max_epi16(vmis, vins), _mm_max_epi16(vdel, zero));
        }
        cur[r][q] = _mm_or_si128(_mm_and_si128(eqv[q], run), _mm_andnot_si128(eqv[q], ev));
      }
    }
    if (j < span_) {
      // The three alternatives of a decision point at (j, psi).
      shifted(cur[D - 1], cur_up);
      alignas(16) std::int16_t codes[MAX_UNIT];
      for (unsigned q = 0; q < chunks; ++q) {
        const __m128i a_m   = next_up[D - 1][q];
        const __m128i a_i   = next[D - 1][q];
        const __m128i a_d   = cur_up[q];
        const __m128i known = _mm_andnot_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(a_m, half), _mm_cmpgt_epi16(a_i, half)),
                         _mm_cmpgt_epi16(a_d, half)),
            _mm_cmpeq_epi16(zero, zero));
        const __m128i vmis = _mm_add_epi16(vm, a_m);
        const __m128i vins = _mm_add_epi16(vg, a_i);
        const __m128i vdel = _mm_add_epi16(vg, a_d);
        // The first of the highest: the insertion only if above the
        // mismatch, the deletion only if above both.
        const __m128i ins  = _mm_cmpgt_epi16(vins, vmis);
        const __m128i del  = _mm_cmpgt_epi16(vdel, _mm_max_epi16(vmis, vins));
        __m128i       code = _mm_or_si128(_mm_and_si128(ins, code_i), _mm_andnot_si128(ins, code_m));
        code               = _mm_or_si128(_mm_and_si128(del, code_d), _mm_andnot_si128(del, code));
        _mm_store_si128(reinterpret_cast<__m128i*>(codes + 8 * q), _mm_and_si128(known, code));
      }
      unsigned char* out = choice_.data() + static_cast<std::size_t>(j) * k;
      for (unsigned psi = 0; psi < k; ++psi)
        out[psi] = static_cast<unsigned char>(codes[psi]);
    }
    for (int r = 0; r < D; ++r)
      for (unsigned q = 0; q < chunks; ++q)
        next[r][q] = cur[r][q];
  }
#else
  // The same, one unit position at a time; each level keeps k + 1 values,
  // the last a copy of the first.
  const unsigned    W   = k + 1;
  const std::size_t row = static_cast<std::size_t>(D) * W;
  rows_.resize(2 * row);
  std::int16_t* next = rows_.data();        // values at j + 1
  std::int16_t* cur  = rows_.data() + row;  // values at j
  std::fill(next, next + row, boundary);
  for (long j = L - 1; j >= 0; --j) {
    const std::int16_t c = static_cast<unsigned char>(letters_[static_cast<std::size_t>(j)]);
    for (int r = 0; r < D; ++r) {
      std::int16_t*       cr = cur + static_cast<std::size_t>(r) * W;
      const std::int16_t* nr = next + static_cast<std::size_t>(r) * W;
      for (unsigned psi = 0; psi < k; ++psi) {
        std::int16_t v = 0;
        if (r) {
          const std::int16_t* cl = cr - W;
          const std::int16_t* nl = nr - W;
          const std::int16_t  vi = static_cast<std::int16_t>(g + nl[psi]);
          const std::int16_t  vd = static_cast<std::int16_t>(g + cl[psi + 1]);
          v = static_cast<std::int16_t>(m + nl[psi + 1]);
          v = v > vi ? v : vi;
          v = v > vd ? v : vd;
          v = v > 0 ? v : std::int16_t(0);
        }
        cr[psi] = unit[psi] == c ? static_cast<std::int16_t>(1 + nr[psi + 1]) : v;
      }
      cr[k] = cr[0];
    }
    if (j < span_) {
      const std::int16_t* cd  = cur + static_cast<std::size_t>(D - 1) * W;
      const std::int16_t* nd  = next + static_cast<std::size_t>(D - 1) * W;
      unsigned char*      out = choice_.data() + static_cast<std::size_t>(j) * k;
      for (unsigned psi = 0; psi < k; ++psi) {
        if (nd[psi + 1] > BIG / 2 || nd[psi] > BIG / 2 || cd[psi + 1] > BIG / 2)
          continue;  // an unknown value entered it
        const int vm = m + nd[psi + 1];
        const int vi = g + nd[psi];
        const int vd = g + cd[psi + 1];
        Choice    ch = MISMATCH;
        int       v  = vm;
        if (vi > v) {
          v  = vi;
          ch = INSERTION;
        }
        if (vd > v)
          ch = DELETION;
        out[psi] = ch;
      }
    }
    std::swap(cur, next);
  }
#endif
}
