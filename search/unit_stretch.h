#ifndef KATREL_UNIT_STRETCH_H
#define KATREL_UNIT_STRETCH_H

// Perfect stretches of the imperfect extension, eight letters at a time.
//
// The extension and its look-ahead spend much of their time running along
// a perfect stretch: the sequence compared letter by letter with the unit,
// read cyclically from a unit position, up to the first letter that
// disagrees. Inside a satellite array the stretches between alignment
// errors are tens of letters long. UnitPattern holds the unit repeated, so
// that the eight unit letters from any unit position (forward) or up to any
// unit position (backward) lie next to each other; a stretch then compares
// eight sequence letters with eight unit letters in one 64-bit XOR, and the
// first letter that disagrees is the lowest (forward) or highest (backward)
// nonzero byte of it. Where fewer than eight letters are left before the
// limit, or the unit is too long for the pattern, the letters are compared
// one at a time. Either way the stretch ends at the same letter as the
// plain loop: the first one that differs from its unit letter, or the limit.

#include <cstdint>
#include <cstring>

class UnitPattern
{
public:
  // Units up to this length get the pattern; longer ones are compared one
  // letter at a time.
  static const unsigned MAX_UNIT = 240;

  UnitPattern(const char* ub, unsigned k) : ub_(ub), k_(k), step_(k ? 8 % k : 0)
  {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    wide_ = k >= 1 && k <= MAX_UNIT;
#else
    wide_ = false;
#endif
    if (!wide_)
      return;
    // q_[8 + i] = unit[i mod k] for -8 <= i < k + 8.
    unsigned r = (k - 8 % k) % k;  // (-8) mod k
    for (unsigned y = 0; y < k + 16; ++y) {
      q_[y] = ub[r];
      if (++r == k)
        r = 0;
    }
  }
  UnitPattern(const UnitPattern&)            = delete;
  UnitPattern& operator=(const UnitPattern&) = delete;

  // Runs forward from pos with the unit position up while the letters
  // agree, up to end; pos and up are left at the first letter that
  // disagrees (or end and the unit position there). Returns the stretch's
  // length.
  unsigned long forward(const char*& pos, const char*& up, const char* end) const
  {
    const char*   p  = pos;
    const char*   u  = up;
    const char*   ue = ub_ + k_;
    if (wide_) {
      unsigned phase = static_cast<unsigned>(u - ub_);
      while (end - p >= 8) {
        const std::uint64_t x = load(p) ^ load(q_ + 8 + phase);
        if (x) {
          const unsigned n = static_cast<unsigned>(__builtin_ctzll(x)) >> 3;
          p += n;
          phase += n;
          while (phase >= k_)
            phase -= k_;
          const unsigned long len = static_cast<unsigned long>(p - pos);
          pos = p;
          up  = ub_ + phase;
          return len;
        }
        p += 8;
        phase += step_;
        if (phase >= k_)
          phase -= k_;
      }
      u = ub_ + phase;
    }
    while (p != end && *p == *u) {
      ++p;
      if (++u == ue)
        u = ub_;
    }
    const unsigned long len = static_cast<unsigned long>(p - pos);
    pos = p;
    up  = u;
    return len;
  }

  // Mirror image: compares pos[-1] with the unit letter at up, pos[-2] with
  // the one before it, and so on, down to first (the first residue).
  unsigned long backward(const char*& pos, const char*& up, const char* first) const
  {
    const char* p  = pos;
    const char* u  = up;
    if (wide_) {
      unsigned phase = static_cast<unsigned>(u - ub_);
      while (p - first >= 8) {
        // Unit letters phase - 7 .. phase in memory order, against p[-8 .. -1].
        const std::uint64_t x = load(p - 8) ^ load(q_ + 1 + phase);
        if (x) {
          const unsigned n = static_cast<unsigned>(__builtin_clzll(x)) >> 3;
          p -= n;
          unsigned back = n;
          while (back > phase) {
            phase += k_;
          }
          phase -= back;
          const unsigned long len = static_cast<unsigned long>(pos - p);
          pos = p;
          up  = ub_ + phase;
          return len;
        }
        p -= 8;
        phase += k_ - step_;
        if (phase >= k_)
          phase -= k_;
      }
      u = ub_ + phase;
    }
    const char* ue = ub_ + k_;
    while (p != first && p[-1] == *u)
    {
      --p;
      u = u == ub_ ? ue - 1 : u - 1;
    }
    const unsigned long len = static_cast<unsigned long>(pos - p);
    pos = p;
    up  = u;
    return len;
  }

private:
  static std::uint64_t load(const char* p)
  {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

  const char* ub_;
  unsigned    k_;
  unsigned    step_;  // 8 mod k: how far eight letters move the unit position
  bool        wide_;
  char        q_[MAX_UNIT + 16];
};

#endif
