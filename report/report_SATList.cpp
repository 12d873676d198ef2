// The per-sequence part of the report: header, one entry per repeat, footer.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/global-types-and-parameters.h"
#include "search/CSearchController.h"
#include "search/block_pipeline.h"

namespace {

// Entries are formatted in chunks of at most this many records and this many
// characters of repeat spans, so that a chunk's text stays small.
const std::size_t    CHUNK_RECORDS = 1024;
const unsigned long  CHUNK_SPAN    = 1UL << 20;

struct ReportChunk
{
  std::size_t first, last;  // records first .. last - 1 of the list
  bool        here;         // formatted by the writing thread (a record must regrow its alignment)
};

struct ChunkText
{
  std::string text;
  bool        formatted = false;
};

// The gap index that the entries of a chunk start from. The report counts
// removed gaps back into the positions: for a record at offset o the index
// moves on while g[G] - G <= o, where g are the gap positions in rising
// order, so g[G] - G never falls as G grows. Over records sorted by start,
// the index before a record is therefore the first G with g[G] - G > o of
// an earlier record, never more than that of this one, and the entry ends
// at the same G from any start at or below it: the first G of the chunk's
// first record is a valid start.
unsigned int chunk_gap_index(const Csat& first, const CSequence_Mol& seq)
{
  const fastvector<unsigned int>& g = seq.gap_positions;
  const unsigned long o = static_cast<unsigned long>(first.start - seq.residues_begin());
  unsigned int lo = 0, hi = g.size();
  while (lo < hi) {
    const unsigned int mid = lo + (hi - lo) / 2;
    if (static_cast<unsigned long>(g[mid]) - mid <= o)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

} // namespace

void CSearchController::report_seq_name(FILE* os)
{
  switch (global_print_sat_mode) {
    case 0:
    case 1:
      if (global_CAIRN_run)
        std::fprintf(os, ">%s\nsequence length: %lu\n", sequence.fullname.c_str(),
                     sequence.sequence_length());
      else
        std::fprintf(os, ">%s\nsequence length: %lu\nnumber of ACGTU characters: %u\n",
                     sequence.fullname.c_str(), sequence.sequence_length(), sequence.count_ACGTU);
      break;
    case 2:
    case 3:
      if (global_sequenceInfoAsComment) {
        const char* full = sequence.fullname.c_str();
        const char* name = sequence.name.c_str();
        std::fprintf(os, "# Full sequence name:\n#>%s\n##sequence-region %s 1 %lu\n", full, name,
                     sequence.sequence_length());
      }
      break;
    default:
      break;
  }
}

void CSearchController::report_SATList(FILE* os, CsatList sats)
{
  report_seq_name(os);

  // The position correction relies on the list being sorted by start.
  if (global_threads > 1 && sats.size() >= 2 * CHUNK_RECORDS) {
    report_entries_threaded(os, sats);
  } else {
    unsigned int gap_index = 0;
    for (Csat* sat : sats)
      report_entry(os, *sat, gap_index);
  }

  if (!global_CAIRN_run) {
    if (global_print_sat_mode == 0 || global_print_sat_mode == 1)
      std::fprintf(os, "# Analysis of sequence \"%s\" completed.\n", sequence.fullname.c_str());
    else if ((global_print_sat_mode == 2 || global_print_sat_mode == 3) && global_sequenceInfoAsComment)
      std::fprintf(os, "# Analysis of sequence \"%s\" completed.\n", sequence.name.c_str());
  }

  std::fflush(os);
}

void CSearchController::report_entry(FILE* os, Csat& sat, unsigned int& gap_index)
{
  // Records kept without their events get them back for the moment they
  // are written, one at a time.
  const bool dropped = sat.alignment_dropped;
  restore_alignment(sat);
  sat.report_sat(os, sequence, gap_index);
  if (dropped)
    sat.drop_alignment();
}

// The entries of a long list formatted in chunks on several threads and
// written here in list order: an entry's text depends only on its record,
// the sequence and the parameters, and the gap index it starts from is
// found for each chunk (chunk_gap_index). Chunks that hold a record
// without its events are formatted here, in turn, since regrowing the
// alignment uses the search's state.
void CSearchController::report_entries_threaded(FILE* os, const CsatList& sats)
{
  const std::vector<Csat*> recs(sats.begin(), sats.end());
  std::vector<ReportChunk> chunks;
  for (std::size_t i = 0; i < recs.size();) {
    ReportChunk   c{i, i, false};
    unsigned long span = 0;
    while (c.last < recs.size() && c.last - c.first < CHUNK_RECORDS && (c.last == c.first || span < CHUNK_SPAN)) {
      span += recs[c.last]->length();
      c.here = c.here || recs[c.last]->alignment_dropped;
      ++c.last;
    }
    chunks.push_back(c);
    i = c.last;
  }

  const CSequence_Mol& seq    = sequence;
  auto                 format = [&recs, &seq](const ReportChunk& c, ChunkText& out) {
    out.formatted = false;
    out.text.clear();
    if (c.here)
      return;
    char*       buf  = nullptr;
    std::size_t size = 0;
    FILE*       mem  = open_memstream(&buf, &size);
    if (!mem)
      return;  // formatted by the writing thread instead
    unsigned int gap_index = chunk_gap_index(*recs[c.first], seq);
    for (std::size_t i = c.first; i < c.last; ++i)
      recs[i]->report_sat(mem, const_cast<CSequence_Mol&>(seq), gap_index);
    const bool ok = std::fclose(mem) == 0;
    if (ok && buf)
      out.text.assign(buf, size);
    std::free(buf);
    out.formatted = ok;
  };
  BlockPipeline<ReportChunk, ChunkText, decltype(format)> texts(chunks, format, static_cast<unsigned>(global_threads),
                                                                ChunkText());
  for (std::size_t t = 0; t < chunks.size(); ++t) {
    const ReportChunk& c    = chunks[t];
    const ChunkText&   text = texts.get(t);
    if (text.formatted) {
      std::fwrite(text.text.data(), 1, text.text.size(), os);
    } else {
      unsigned int gap_index = chunk_gap_index(*recs[c.first], sequence);
      for (std::size_t i = c.first; i < c.last; ++i)
        report_entry(os, *recs[i], gap_index);
    }
    texts.release(t);
  }
}
