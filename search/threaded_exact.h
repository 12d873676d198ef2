// The passes of unit lengths 2 and up of the exact search on several
// threads, with exactly the result of the one-thread passes.
//
// A candidate of the exact search is grown when its border is free in the
// coverage mask and the tests of its own letters (the run tests, an N in
// its first copy, a copy of one repeated letter) do not reject it. The mask
// changes as repeats are accepted, so the order of the candidates matters;
// the other tests read only the sequence and the parameters and are most of
// the work. So the candidates are cut into blocks, pass after pass, every
// thread takes the next block in that order and lists the candidates that
// those tests let through, and this thread goes through the lists in the
// one-thread order: mask test on the mask as it is, then growing and
// accepting exactly as the plain pass does. A candidate left out of a list
// is one the plain pass rejects too, whatever the mask says; the progress
// checks come at the same candidate positions as in the plain pass.
#ifndef KATREL_THREADED_EXACT_H
#define KATREL_THREADED_EXACT_H

#include <cstdint>
#include <vector>

#include "search/CSearchController.h"
#include "search/block_pipeline.h"
#include "search/exact_candidates.h"

namespace {

struct ExactTask
{
  unsigned long k;
  unsigned long lo, hi;  // candidate positions lo .. hi - 1
};

// The candidates of one block that its own tests let through, as offsets
// from the block's start.
struct ExactList
{
  std::vector<std::uint32_t> offsets;
};

struct ExactListWork
{
  const char*   seq;
  unsigned long n;
  std::size_t   block;

  void operator()(const ExactTask& t, ExactList& out) const
  {
    if (out.offsets.capacity() < block)
      out.offsets.reserve(block);  // once per slot: a block never lists more
    out.offsets.clear();
    ExactCandidates scan(seq, n, t.k, CSearchController::minScores[t.k], CSearchController::search_shortcuts, t.lo,
                         t.hi);
    scan.run([&](unsigned long i) { out.offsets.push_back(static_cast<std::uint32_t>(i - t.lo)); },
             [](unsigned long) {});
  }
};

// unit_length_1(): the pass of unit length 1, run here while the helpers
// start on unit length k_first; consider(i, k): the mask test and what
// follows for candidate i; status(k): the progress check.
template <typename UnitLength1, typename Consider, typename Status>
void threaded_exact_passes(const char* seq, unsigned long n, unsigned long k_first, unsigned long max_k,
                           unsigned long block, unsigned threads, UnitLength1&& unit_length_1, Consider&& consider,
                           Status&& status)
{
  std::vector<ExactTask> tasks;
  for (unsigned long k = k_first; k <= max_k && k < n; ++k)
    for (unsigned long lo = 0; lo < n - k; lo += block)
      tasks.push_back(ExactTask{k, lo, lo + block < n - k ? lo + block : n - k});

  ExactListWork                                       work{seq, n, block};
  BlockPipeline<ExactTask, ExactList, ExactListWork> lists(tasks, work, threads, ExactList());
  unit_length_1();

  for (std::size_t t = 0; t < tasks.size(); ++t) {
    const ExactTask& task        = tasks[t];
    const ExactList& list        = lists.get(t);
    unsigned long    next_status = (task.lo + 255) / 256 * 256;
    for (const std::uint32_t off : list.offsets) {
      const unsigned long i = task.lo + off;
      for (; next_status <= i; next_status += 256)
        status(task.k);
      consider(i, task.k);
    }
    for (; next_status < task.hi; next_status += 256)
      status(task.k);
    lists.release(t);
  }
}

} // namespace

#endif
