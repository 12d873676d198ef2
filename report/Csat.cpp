/*
 * Computes the derived values of a repeat record, orders records, recycles them through a pool and
 * writes one record's report entry. Csat_garbagecollector::get_new hands out records, reusing
 * returned ones before allocating. A CsatContainer with a garbage pool splices its records back
 * into that pool on discard or destruction instead of deleting them. report_sat filters a record
 * by perfection and unit periodicity, then turns its offsets into file coordinates by counting
 * removed gaps back in. It prints one of five formats, and for formats 0 and 1 it may add the bare
 * sequence or a three-line alignment built from the missense events, using thread-local scratch
 * buffers.
 */
#include "report/Csat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>

#include "config/fatal-error.h"
#include "config/global-types-and-parameters.h"
#include "report/CDnaString.h"
#include "search/primeFactors.h"

// The pool that get_new draws records from; containers holding a pointer to it return their
// records to its list.
Csat_garbagecollector sat_alloc;

// Indexed by unit length: entries 1 to 6 name the short units, and entry 0 is printed only for a
// unit of length 0.
const char* const REPEAT_NAMES[7] = {
  "***  ERROR  ***", "mononucleotide",  "dinucleotide",  "trinucleotide",
  "tetranucleotide", "pentanucleotide", "hexanucleotide",
};

// ---------------------------------------------------------------------------
// Derived quantities and orders

void Csat::perfection_terms(long& numerator, long& denominator) const
{
  const long nl     = normalized_length();
  // Example: normalized length 100, 3 errors, 2 Ns gives 95/100 in mode 0, 95/98 in mode 1 and
  // 97/100 in mode 2; any other mode ends the process with status 2.
  const long errors = static_cast<long>(mismatches) + static_cast<long>(insertions) +
                      static_cast<long>(deletions);
  switch (global_N_and_perfection_mode) {
    case 0:  // N counts as a mismatch
      numerator   = nl - errors - static_cast<long>(Ns);
      denominator = nl;
      break;
    case 1:  // N is neutral
      numerator   = nl - errors - static_cast<long>(Ns);
      denominator = nl - static_cast<long>(Ns);
      break;
    case 2:  // N counts as a match
      numerator   = nl - errors;
      denominator = nl;
      break;
    default:
      std::exit(2);
  }
}

double Csat::perfection_double() const
{
  long n, d;
  perfection_terms(n, d);
  return 100.0 * static_cast<double>(n) / static_cast<double>(d);
}

float Csat::perfection_float() const
{
  long n, d;
  perfection_terms(n, d);
  // Divides before scaling by 100, unlike perfection_double, so the two can differ in the last
  // bits; report_sat filters and prints this single-precision value.
  float p = static_cast<float>(n) / static_cast<float>(d) * 100.0f;
  return p;
}

void Csat::sort_missense()
{
  // Orders the events with lessThan_missense; the alignment walk in report_sat reads them in this
  // order and skips any that fall behind its cursor.
  std::sort(missense.begin(), missense.end(), lessThan_missense);
}

void Csat::print_repeat_name(FILE* os) const
{
  const unsigned int k = unit_length();
  // Both branches fill 16 columns: names are right-aligned to 16, and "%5u-nucleotide" is 5 digits
  // plus 11 letters.
  if (k < 7)
    std::fprintf(os, "%16s", REPEAT_NAMES[k]);
  else
    std::fprintf(os, "%5u-nucleotide", k);
}

bool lessThan_sat(const Csat* a, const Csat* b)
{
  // Orders by start address, with ties broken by end address; the pointers are compared as
  // uintptr_t integers.
  const std::uintptr_t as = reinterpret_cast<std::uintptr_t>(a->start);
  const std::uintptr_t bs = reinterpret_cast<std::uintptr_t>(b->start);
  if (as != bs)
    return as < bs;
  return reinterpret_cast<std::uintptr_t>(a->end) < reinterpret_cast<std::uintptr_t>(b->end);
}

// ---------------------------------------------------------------------------
// Containers and the pool

CBasicSatContainer::~CBasicSatContainer()
{
  // Deletes every record still in the list.
  for (Csat* p : list)
    delete p;
}

Csat* Csat_garbagecollector::get_new(const char* s, const char* e)
{
  Csat* p;
  // Reuses the most recently returned record when the pool has one; a failed allocation goes to
  // katrel_failed_realloc, and init_one_copy resets either kind to the span s..e.
  if (list.empty()) {
    p = new (std::nothrow) Csat;
    if (!p)
      katrel_failed_realloc();
  } else {
    p = list.back();
    list.pop_back();
  }
  p->init_one_copy(s, e);
  return p;
}

CsatContainer::~CsatContainer()
{
  // splice moves the list nodes without copying them, so the pool takes over every record at once.
  if (garbage)
    garbage->list.splice(garbage->list.end(), list);
}

CsatList::iterator CsatContainer::discard(CsatList::iterator it)
{
  // The successor is taken first because splice moves the node behind it into the pool's list and
  // erase invalidates it.
  CsatList::iterator next = std::next(it);
  if (garbage) {
    garbage->list.splice(garbage->list.end(), list, it);
  } else {
    delete *it;
    list.erase(it);
  }
  return next;
}

// ---------------------------------------------------------------------------
// Report of one record

namespace {

// Scratch strings of the report, kept from record to record so that the
// report allocates only while they still grow.
struct ReportScratch
{
  // Per-thread buffers: the unit as read, its normal form, and the three lines of an alignment.
  CDnaString unit;
  CDnaString normal_form;
  faststring seq_line;
  faststring match_line;
  faststring unit_line;
};

ReportScratch& scratch()
{
  thread_local ReportScratch s;  // one per thread: entries may be formatted side by side
  return s;
}

inline void put_chars(FILE* os, const char* b, const char* e)
{
  if (e > b)
    std::fwrite(b, 1, static_cast<std::size_t>(e - b), os);
}

inline void append3(faststring& a, char ca, faststring& b, char cb, faststring& c, char cc)
{
  // Each call adds one column to all three lines, so they stay the same length.
  a.push_back(ca);
  b.push_back(cb);
  c.push_back(cc);
}

} // namespace

void Csat::report_sat(FILE* os, CSequence_Mol& seq, unsigned int& gap_index) const
{
  // The sequence name, read without c_str(), which writes its terminator:
  // the entries of a long report are formatted on several threads at once.
  const char* const name        = seq.name.size() ? seq.name.data() : "";
  const int         name_length = static_cast<int>(seq.name.size());

  // 1. Perfection range, in single precision, both limits inclusive.
  const float perfection = perfection_float();
  // A rejected record returns before touching gap_index; the next record advances it from its own
  // start.
  if (perfection < global_min_perfection || perfection > global_max_perfection)
    return;

  // 2. Unit text; a unit that is a tandem repetition of a shorter one is not reported.
  ReportScratch& sc = scratch();
  sc.unit.assign(unit_begin, unit_end);
  const unsigned int k        = unit_length();
  bool               periodic = false;
  CDnaString*        unit_txt = &sc.unit;
  // Mode 0 prints the unit as read and tests it block-wise over its prime factors. Modes 1 and 2
  // print the smallest rotation, in mode 2 also over the reverse complement. Example: "ATAT"
  // splits into two equal blocks for p = 2, so it is skipped in every mode.
  if (global_report_unit_mode == 0) {
    periodic = unit_is_periodic_by_prime_factors(unit_begin, k);
  } else if (global_report_unit_mode == 1) {
    periodic = sc.normal_form.setToMinAlphaRepModCyclicPermOf(sc.unit);
    unit_txt = &sc.normal_form;
  } else {
    periodic = sc.normal_form.setToMinAlphaRepModRevCompAndCyclicPermOf(sc.unit);
    unit_txt = &sc.normal_form;
  }
  if (periodic)
    return;
  // c_str is called on this thread's scratch string, not on shared data.
  const char* unit_str = unit_txt->c_str();

  // 3. Positions in the coordinates of the file, removed gaps counted back in.
  const char*                     res_begin = seq.residues_begin();
  const char*                     res_end   = seq.residues_end();
  const fastvector<unsigned int>& g         = seq.gap_positions;
  const unsigned int              n         = g.size();

  // Example: gaps at 5 and 10, start offset 7, gap_index 0. pos_start is 8, which passes 5, so it
  // becomes 9 with gap_index 1; 9 is not past 10, so it stops there.
  unsigned long pos_start = gap_index + static_cast<unsigned long>(start - res_begin) + 1;
  while (gap_index < n && pos_start > g[gap_index]) {
    ++gap_index;
    ++pos_start;
  }
  unsigned int  gk      = gap_index;
  // end is one past the last residue, so end - res_begin is the 1-based position of that residue.
  // The walk continues in gk so that gap_index keeps only the gaps before the start, for later
  // records.
  unsigned long pos_end = static_cast<unsigned long>(end - res_begin) + gk;
  while (gk < n && pos_end > g[gk]) {
    ++gk;
    ++pos_end;
  }

  const unsigned long len      = length();
  const long          norm_len = normalized_length();

  // Flanks: up to global_flanking characters on either side, cut at the sequence ends.
  const unsigned long flank = global_flanking > 0 ? static_cast<unsigned long>(global_flanking) : 0;
  // Example: flank 10 with only 4 residues before start gives left = start - 4.
  const char* left  = start - std::min(flank, static_cast<unsigned long>(start - res_begin));
  const char* right = end + std::min(flank, static_cast<unsigned long>(res_end - end));

  // 4. The entry.
  switch (global_print_sat_mode) {
    case 0:
      print_repeat_name(os);
      std::fprintf(os, " %9lu : %9lu | %6lu bp | %6ld BP | %6d pt | %7.3f %% | unit %s\n", pos_start,
                   pos_end, len, norm_len, score, perfection, unit_str);
      break;

    case 1:
      print_repeat_name(os);
      std::fprintf(os,
                   " %9lu : %9lu | %6lu bp | %6ld BP | %6d pt | %7.3f %% | %3u mis | %3u ins | %3u del | ",
                   pos_start, pos_end, len, norm_len, score, perfection, mismatches, insertions,
                   deletions);
      if (!global_treat_Ns_as_missense)
        std::fprintf(os, "%3u N | ", Ns);
      std::fprintf(os, " unit %s\n", unit_str);
      std::fputs("Missense: ", os);
      for (const missense_entry& m : missense)
        std::fprintf(os, "(%ld,%c),", static_cast<long>(m.first - start) + 1, m.second);
      std::fputc('\n', os);
      break;

    // A GFF line; a unit longer than 50 letters is printed as '.'.
    case 2:
      if (k <= 50)
        std::fprintf(os,
                     "%.*s\tKatrel\ttandem-repeat\t%lu\t%lu\t%.2f\t.\t.\tName=\"repeat_region %lu-%lu "
                     "unit_size %u repeat_number %.3f perfection %.3f unit %s\"\n",
                     name_length, name, pos_start, pos_end, perfection, pos_start, pos_end, k,
                     repeat_number(), perfection, unit_str);
      else
        std::fprintf(os,
                     "%.*s\tKatrel\ttandem-repeat\t%lu\t%lu\t%.2f\t.\t.\tName=\"repeat_region %lu-%lu "
                     "unit_size %u repeat_number %.3f perfection %.3f unit .\"\n",
                     name_length, name, pos_start, pos_end, perfection, pos_start, pos_end, k,
                     repeat_number(), perfection);
      // Formats 2 to 4 end here; only formats 0 and 1 go on to step 5.
      return;

    case 3:
      // Tab-separated row; the N column is '.' when Ns are counted as missense, and the two flank
      // columns appear only with a nonzero flank.
      std::fprintf(os, "%.*s\t%u\t%.3f\t%lu\t%lu\t%lu\t%7.3f\t%d\t%u\t%u\t%u", name_length, name, k,
                   perfection, pos_start, pos_end, len, repeat_number(), score, mismatches,
                   insertions, deletions);
      if (global_treat_Ns_as_missense)
        std::fputs("\t.", os);
      else
        std::fprintf(os, "\t%u", Ns);
      std::fprintf(os, "\t%s\t", unit_str);
      put_chars(os, start, end);
      if (flank != 0) {
        std::fputc('\t', os);
        put_chars(os, left, start);
        std::fputc('\t', os);
        put_chars(os, end, right);
      }
      std::fputc('\n', os);
      return;

    case 4:
      // A FASTA record whose sequence line holds the repeat together with its flanks, with no
      // separator.
      std::fprintf(os, ">%.*s %lu %lu %u %lu %lu %.3f %d %.3f %u %u %u\n", name_length, name, pos_start,
                   pos_end, k, pos_start, pos_end, repeat_number(), score, perfection, mismatches,
                   insertions, deletions);
      put_chars(os, left, right);
      std::fputc('\n', os);
      return;

    default:
      return;
  }

  // 5. Formats 0 and 1: the repeat's sequence or its alignment.
  if (global_print_sat_seq_mode == 1) {
    if (flank == 0) {
      put_chars(os, start, end);
      std::fputc('\n', os);
    } else {
      put_chars(os, left, start);
      std::fputc(':', os);
      put_chars(os, start, end);
      std::fputc(':', os);
      put_chars(os, end, right);
      std::fputc('\n', os);
    }
  } else if (global_print_sat_seq_mode == 2) {
    faststring& sl = sc.seq_line;
    faststring& ml = sc.match_line;
    faststring& ul = sc.unit_line;
    sl.clear();
    ml.clear();
    ul.clear();
    const unsigned long room = static_cast<unsigned long>(insertions) + deletions + 2 * flank + len + 2;
    // reserve takes an unsigned int, so an estimate that does not fit leaves the lines to grow as
    // they are appended to.
    if (room < UINT32_MAX) {
      sl.reserve(static_cast<unsigned int>(room));
      ml.reserve(static_cast<unsigned int>(room));
      ul.reserve(static_cast<unsigned int>(room));
    }

    if (flank != 0) {
      for (const char* p = left; p < start; ++p)
        append3(sl, *p, ml, ' ', ul, ' ');
      append3(sl, ':', ml, ' ', ul, ' ');
    }

    const char* s = start;
    // The unit cursor starts one past backward_unit_pos, wrapping to unit_begin, and moves on with
    // each unit letter consumed.
    const char* u = backward_unit_pos + 1;
    if (u == unit_end)
      u = unit_begin;
    const missense_entry* ev     = missense.begin();
    const missense_entry* ev_end = missense.end();

    while (s < end) {
      // Events before the cursor cannot occur in a sorted list of a grown
      // record; skipping them keeps the walk going if one ever does.
      while (ev != ev_end && ev->first < s)
        ++ev;
      if (ev != ev_end && ev->first == s) {
        // 'M' consumes a sequence letter and a unit letter. 'I' consumes a sequence letter against
        // '-', and 'D' a unit letter against '-'. An unknown code consumes nothing, but its event
        // is still passed.
        switch (ev->second) {
          case 'M':
            append3(sl, *s, ml, ' ', ul, *u);
            ++s;
            if (++u == unit_end)
              u = unit_begin;
            break;
          case 'I':
            append3(sl, *s, ml, ' ', ul, '-');
            ++s;
            break;
          case 'D':
            append3(sl, '-', ml, ' ', ul, *u);
            if (++u == unit_end)
              u = unit_begin;
            break;
          default:
            break;
        }
        ++ev;
      } else {
        // A plain match shows '|', and an N in the sequence shows '*'.
        append3(sl, *s, ml, *s == 'N' ? '*' : '|', ul, *u);
        ++s;
        if (++u == unit_end)
          u = unit_begin;
      }
    }

    if (flank != 0) {
      append3(sl, ':', ml, ' ', ul, ' ');
      for (const char* p = end; p < right; ++p)
        append3(sl, *p, ml, ' ', ul, ' ');
    }

    // Sequence, match and unit lines, all of the same length.
    put_chars(os, sl.begin(), sl.end());
    std::fputc('\n', os);
    put_chars(os, ml.begin(), ml.end());
    std::fputc('\n', os);
    put_chars(os, ul.begin(), ul.end());
    std::fputc('\n', os);
  }
}
