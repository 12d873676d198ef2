#ifndef KATREL_KEPT_TWINS_H
#define KATREL_KEPT_TWINS_H

// Kept repeats that are twins of one kept before them (a search shortcut of
// both imperfect modes).
//
// Inside a long array the searches keep the same repeat again and again:
// every seed whose walk runs into the walk of an earlier seed of the same
// unit ends with the same span and score. A 1 Mb diverged array keeps tens
// of thousands of records, of which a few thousand differ; held until the
// filters run, they are what makes memory grow with the array.
//
// Why a twin can be left out when the filter of mostly hidden repeats runs.
// Call Y a twin of X when both have the same start, end, score and unit
// length and X comes first in the list the filter reads (sorted by start
// and end, stably, so among equal spans in the order the search kept
// them). Every comparison the filter makes depends on these four values
// of the two records only. Two records of one span hide each other (each
// has its whole length in the overlap), so whichever of them meets the
// other first by the filter's scan, Y goes: on equal scores the later one,
// against a higher score Y. Records between X and Y in the list have the
// same span too. A record scanning towards Y meets X, or a record of the
// same span with a higher score than Y, before it (the records of one
// span keep, among themselves, the first of the highest score, and only a
// higher score can remove X), with the same outcome that it would have
// against Y: so it either removes Y as well, leaves both, or is removed
// before it reaches Y. Y therefore never removes a record and is itself
// removed the first time it is compared: the filter's result is the same
// without it. The anchor marks of the direct search are still set by Y
// (they steer the later seeds); only the record is not kept. Nothing is
// left out when the filter is switched off.

#include <cstdint>
#include <cstddef>
#include <vector>

#include "report/Csat.h"

class KeptTwins
{
public:
  // A new record of the residues from begin; on: twins are looked for.
  void begin_record(const char* begin, bool on);
  bool on() const { return on_; }

  // The number under which a record with this span, score and unit length
  // was noted (a twin), or -1 after noting it under
  // `index` (the first of its kind).
  long find_or_note(const Csat& sat, long index);
  // Whether sat is a twin of a record kept before it (noting it if not),
  // where twins are looked for.
  bool twin(const Csat& sat) { return on_ && find_or_note(sat, 0) >= 0; }

private:
  struct Slot
  {
    std::uint32_t start, end;  // offsets + 1; start 0: empty
    std::int32_t  score;
    std::uint32_t k;
    long          index;
  };
  void grow();
  static std::size_t hash(std::uint32_t start, std::uint32_t end, std::int32_t score, std::uint32_t k);

  const char*       begin_ = nullptr;
  bool              on_    = false;
  // Open addressing, linear probes, at most half full.
  std::vector<Slot> slots_;
  std::size_t       used_ = 0;
};

#endif
