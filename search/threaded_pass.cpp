// The passes of unit lengths 2 and up of the direct search on several
// threads, with exactly the result of the one-thread pass.
//
// A seed of the direct search is tried when its border is available in the
// anchor marks, and then grown unless the tests of its own letters reject
// it: an N in the seed, a unit of one repeated letter, or the seed bound's
// proof that it cannot reach the minimum score. The marks change as repeats
// are kept, so the order of the seeds matters; the other tests do not read
// the marks (they read the sequence and the parameters only) and are most
// of the work. So the seeds are cut into blocks, pass after pass, and every
// thread takes the next block in that order and works out, for each seed of
// it, whether those tests reject it (its verdict). This thread then goes
// through the seeds in the one-thread order: border test on the marks as
// they are, then the verdict, then growing and keeping exactly as the plain
// pass does. When the verdict it needs is not ready it works out the next
// block itself. A verdict is a proof about the seed alone, so it is the
// same whichever thread works it out and whenever; a seed that the bound
// does not reject is grown, and growing a seed that cannot be kept keeps
// nothing, so the result does not depend on how strong the bound is in a
// block (a block starts without the state that the one-thread pass carries
// from seed to seed, and may take the bound's slower form near its start).

#include "search/CSearchController.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "config/global-types-and-parameters.h"
#include "config/katrel-messages.h"
#include "search/block_pipeline.h"
#include "search/seed_bound.h"

namespace {

enum Verdict : unsigned char { GROW = 0, REJECT = 1 };

struct Task
{
  unsigned int k;
  long         lo, hi;  // seed offsets lo .. hi - 1
};

// The verdicts of the seeds lo .. hi - 1 of unit length k (K = k, or 0).
template <unsigned K, typename W = std::uint64_t>
void block_verdicts(const char* b, unsigned long n, unsigned int k, long lo, long hi, unsigned char* out)
{
  SeedBound<K, W> bound(b, n, k);
  SeedTests<K, W> tests(bound, b, n, k, CSearchController::minScores[k], CSearchController::search_shortcuts, lo,
                     hi);
  std::memset(out, REJECT, static_cast<std::size_t>(hi - lo));
  for (const char* s = b + lo; s < b + hi; ++s) {
    tests.step(s);
    const char* skip_to;
    if (tests.rejects(s, skip_to))
      s = skip_to;  // the verdicts of the seeds passed over stay REJECT
    else
      out[s - (b + lo)] = GROW;
  }
}

void verdicts(const char* b, unsigned long n, const Task& t, unsigned char* out)
{
  switch (t.k) {
  case 2: block_verdicts<2>(b, n, t.k, t.lo, t.hi, out); break;
  case 3: block_verdicts<3>(b, n, t.k, t.lo, t.hi, out); break;
  case 4: block_verdicts<4>(b, n, t.k, t.lo, t.hi, out); break;
  case 5: block_verdicts<5>(b, n, t.k, t.lo, t.hi, out); break;
  case 6: block_verdicts<6>(b, n, t.k, t.lo, t.hi, out); break;
  case 7: block_verdicts<7>(b, n, t.k, t.lo, t.hi, out); break;
  case 8: block_verdicts<8>(b, n, t.k, t.lo, t.hi, out); break;
  case 9: block_verdicts<9>(b, n, t.k, t.lo, t.hi, out); break;
  case 10: block_verdicts<10>(b, n, t.k, t.lo, t.hi, out); break;
  default:
    if (t.k > 80)
      block_verdicts<0>(b, n, t.k, t.lo, t.hi, out);  // beyond the bound's longest unit
    else if (t.k > 64)
      block_verdicts<0, phase_word256>(b, n, t.k, t.lo, t.hi, out);
    else if (t.k > 32)
      block_verdicts<0, phase_word128>(b, n, t.k, t.lo, t.hi, out);
    else
      block_verdicts<0>(b, n, t.k, t.lo, t.hi, out);
    break;
  }
}

// Works out the verdicts of one block into its slot.
struct VerdictWork
{
  const char*   b;
  unsigned long n;
  void          operator()(const Task& t, std::vector<unsigned char>& out) const { verdicts(b, n, t, out.data()); }
};

} // namespace

void CSearchController::threaded_passes(unsigned int k_first, bool unit_length_1, long block, CAnchorSeq& anchors,
                                        CsatList& result)
{
  const char* const  b      = sequence.residues_begin();
  const unsigned int n      = sequence.length();
  const char* const  marks  = anchors.mark0;

  std::vector<Task> tasks;
  for (unsigned int k = k_first; k <= global_max_unit_length && k < n; ++k)
    for (long lo = 0; lo < static_cast<long>(n - k); lo += block)
      tasks.push_back(Task{k, lo, lo + block < static_cast<long>(n - k) ? lo + block : static_cast<long>(n - k)});

  VerdictWork work{b, n};
  BlockPipeline<Task, std::vector<unsigned char>, VerdictWork> blocks(
    tasks, work, static_cast<unsigned>(global_threads), std::vector<unsigned char>(static_cast<std::size_t>(block)));

  // The helpers start on the verdicts of unit length 2 while this thread
  // runs the pass of unit length 1, which has marks of its own.
  if (unit_length_1) {
    unit_len_1_complete_imperfect_search(anchors, result);
    anchors.reset();
  }

  Csat* in_hand      = nullptr;
  long  status_block = -1;
  for (std::size_t t = 0; t < tasks.size(); ++t) {
    const Task&          task = tasks[t];
    const long           L    = task.k;
    const unsigned char* v    = blocks.get(t).data();
    if (task.lo == 0) {
      status_block = -1;
      lazy_marks.begin_pass(anchors, walk_jumps, search_shortcuts);
    }
    // Nearly every verdict is a rejection: the seeds to grow are looked
    // for among the verdicts first (both tests read nothing that the other
    // changes), then their borders are tested on the marks.
    for (long i = task.lo; i < task.hi; ++i) {
      const void* grow = std::memchr(v + (i - task.lo), GROW, static_cast<std::size_t>(task.hi - i));
      const long  next = grow ? task.lo + (static_cast<const unsigned char*>(grow) - v) : task.hi;
      if ((next >> 8) != status_block) {
        status_block = next >> 8;
        if (check_report_status())
          report_status(sequence_number, sequence.name.c_str(), task.k);
      }
      if (!grow)
        break;
      i = next;
      lazy_marks.reach(i + L);
      const bool a_s  = marks[i] == 'a';
      const bool a_e1 = marks[i + L - 1] == 'a';
      if (!((a_s && (a_e1 || marks[i + L] == 'a')) || (marks[i - 1] == 'a' && a_e1)))
        continue;
      grow_and_keep(in_hand, b + i, task.k, result);
    }
    blocks.release(t);
    // As the one-thread pass, at the end of each unit length: the marks
    // that wait are painted, and the record in hand goes back.
    if (t + 1 == tasks.size() || tasks[t + 1].k != task.k) {
      lazy_marks.flush();
      if (in_hand) {
        sat_alloc.give_back(in_hand);
        in_hand = nullptr;
      }
    }
  }
}
