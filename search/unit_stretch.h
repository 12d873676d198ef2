#ifndef KATREL_UNIT_STRETCH_H
#define KATREL_UNIT_STRETCH_H

// Perfect stretches of the imperfect extension, eight letters at a time.
//
// The extension runs along perfect stretches between its decision points:
// the sequence compared letter by letter with the unit, read cyclically
// from a unit position, up to the first letter that disagrees. Inside a
// satellite array they are tens of letters long, along a perfect array
// millions. (The look-ahead's stretches are mostly a letter or two; it
// keeps the plain loop.) UnitPattern holds the unit repeated, so
// that the eight unit letters from any unit position (forward) or up to any
// unit position (backward) lie next to each other; a stretch that has run
// eight letters then compares eight sequence letters with eight unit
// letters in one 64-bit XOR, and the first letter that disagrees is the
// lowest (forward) or highest (backward) nonzero byte of it. The first
// eight letters, the last ones where fewer than eight are left before the
// limit, and every letter of a unit too long for the pattern are compared
// one at a time. Either way the stretch ends at the same letter as the
// plain loop: the first one that differs from its unit letter, or the limit.

#include <cstdint>
#include <cstring>

class UnitPattern
{
public:
  // Units up to this length get the pattern; longer ones are compared one
  // letter at a time.
  static constexpr unsigned MAX_UNIT = 240;

  // Nothing is built yet: most stretches outside repeats end within a few
  // letters, and an extension that never runs past eight never needs it.
  UnitPattern(const char* ub, unsigned k) : ub_(ub), k_(k)
  {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    state_ = k >= 1 && k <= MAX_UNIT ? UNBUILT : NEVER;
#else
    state_ = NEVER;
#endif
  }
  UnitPattern(const UnitPattern&)            = delete;
  UnitPattern& operator=(const UnitPattern&) = delete;

  // Runs forward from pos with the unit position up while the letters
  // agree, up to end; pos and up are left at the first letter that
  // disagrees (or end and the unit position there). Returns the stretch's
  // length.
  unsigned long forward(const char*& pos, const char*& up, const char* end) const
  {
    const char* p  = pos;
    const char* u  = up;
    const char* ue = ub_ + k_;
    // The first eight letters one at a time.
    for (int i = 0; i < 8; ++i) {
      if (p == end || *p != *u)
        return done(pos, up, p, u, p - pos);
      ++p;
      if (++u == ue)
        u = ub_;
    }
    if (state_ != NEVER) {
      if (state_ == UNBUILT)
        build();
      unsigned phase = static_cast<unsigned>(u - ub_);
      while (end - p >= 8) {
        const std::uint64_t x = load(p) ^ load(q_ + 8 + phase);
        if (x) {
          const unsigned n = static_cast<unsigned>(__builtin_ctzll(x)) >> 3;
          p += n;
          phase += n;
          while (phase >= k_)
            phase -= k_;
          return done(pos, up, p, ub_ + phase, p - pos);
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
    return done(pos, up, p, u, p - pos);
  }

  // Mirror image: compares pos[-1] with the unit letter at up, pos[-2] with
  // the one before it, and so on, down to first (the first residue).
  unsigned long backward(const char*& pos, const char*& up, const char* first) const
  {
    const char* p  = pos;
    const char* u  = up;
    const char* ue = ub_ + k_;
    for (int i = 0; i < 8; ++i) {
      if (p == first || p[-1] != *u)
        return done(pos, up, p, u, pos - p);
      --p;
      u = u == ub_ ? ue - 1 : u - 1;
    }
    if (state_ != NEVER) {
      if (state_ == UNBUILT)
        build();
      unsigned phase = static_cast<unsigned>(u - ub_);
      while (p - first >= 8) {
        // Unit letters phase - 7 .. phase in memory order, against p[-8 .. -1].
        const std::uint64_t x = load(p - 8) ^ load(q_ + 1 + phase);
        if (x) {
          const unsigned n = static_cast<unsigned>(__builtin_clzll(x)) >> 3;
          p -= n;
          while (n > phase)
            phase += k_;
          phase -= n;
          return done(pos, up, p, ub_ + phase, pos - p);
        }
        p -= 8;
        phase += k_ - step_;
        if (phase >= k_)
          phase -= k_;
      }
      u = ub_ + phase;
    }
    while (p != first && p[-1] == *u) {
      --p;
      u = u == ub_ ? ue - 1 : u - 1;
    }
    return done(pos, up, p, u, pos - p);
  }

private:
  enum State : unsigned char { NEVER, UNBUILT, BUILT };

  static unsigned long done(const char*& pos, const char*& up, const char* p, const char* u, long len)
  {
    pos = p;
    up  = u;
    return static_cast<unsigned long>(len);
  }
  static std::uint64_t load(const char* p)
  {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // q_[8 + i] = unit[i mod k] for -8 <= i < k + 8: the unit from (-8) mod
  // k on, then whole units.
  void build() const
  {
    const unsigned k    = k_;
    const unsigned r    = (k - 8 % k) % k;
    const unsigned size = k + 16;
    std::memcpy(q_, ub_ + r, k - r);
    for (unsigned y = k - r; y < size; y += k)
      std::memcpy(q_ + y, ub_, size - y < k ? size - y : k);
    step_  = 8 % k;
    state_ = BUILT;
  }

  const char*           ub_;
  unsigned              k_;
  mutable unsigned      step_ = 0;  // 8 mod k: how far eight letters move the unit position
  mutable State         state_;
  mutable char          q_[MAX_UNIT + 16];
};

#endif
