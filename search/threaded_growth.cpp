// The growing of the exact-then-extend mode's seeds on several threads,
// with exactly the one-thread result.
//
// Each perfect repeat that the exact search finds is a seed: the imperfect
// extension grows it in place, and it is kept if it then passes the user's
// thresholds. Growing a seed reads the sequence, the parameters and the
// seed's own record, nothing that the exact search or another seed's
// growing changes; the decision memo and the walk jumps that a controller
// keeps from its earlier walks change how fast a walk is worked out, never
// where it goes (decision_memo.h, walk_jumps.h). A record that jumped may
// come out with its events dropped where the plain walk keeps them; the
// report grows such a record again (restore_alignment), so what is written
// is the same. So the seeds found are grown in batches on all threads, each
// thread with a controller of its own over the same record, and kept or
// handed back afterwards in the order found, as the one-thread search does
// as it goes.

#include "search/CSearchController.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "config/global-types-and-parameters.h"

void CSearchController::grow_exact_seeds(Csat* const* sats, std::size_t count, unsigned char* kept,
                                         std::vector<std::unique_ptr<CSearchController>>& helpers)
{
  unsigned threads = global_threads > 1 ? static_cast<unsigned>(global_threads) : 1u;
  // Seeds a thread takes at a time: few, as one seed may grow over a long
  // array while its neighbours stop at once.
  const std::size_t batch = 16;
  if (count <= batch || threads == 1) {
    for (std::size_t i = 0; i < count; ++i)
      kept[i] = grow_exact_seed(*sats[i]);
    return;
  }
  if (threads > count / batch)
    threads = static_cast<unsigned>(count / batch);

  // The helpers' controllers are made here, on this thread, and kept for
  // the later batches of the record: making one sets the thresholds in
  // use, which the search has set for itself.
  if (helpers.size() + 1 < threads) {
    int* const saved_scores  = minScores;
    int* const saved_lengths = minLengths;
    while (helpers.size() + 1 < threads)
      helpers.emplace_back(new CSearchController(sequence_number, sequence));
    minScores  = saved_scores;
    minLengths = saved_lengths;
  }

  std::atomic<std::size_t> next{0};
  std::atomic<bool>        failed{false};
  std::vector<std::exception_ptr> errors(threads);
  auto grow = [&](CSearchController& ctl, unsigned t) {
    try {
      for (;;) {
        const std::size_t lo = next.fetch_add(batch);
        if (lo >= count || failed.load(std::memory_order_relaxed))
          return;
        const std::size_t hi = lo + batch < count ? lo + batch : count;
        for (std::size_t i = lo; i < hi; ++i)
          kept[i] = ctl.grow_exact_seed(*sats[i]);
      }
    } catch (...) {
      errors[t] = std::current_exception();
      failed    = true;
    }
  };

  std::vector<std::thread> running;
  for (unsigned h = 1; h < threads; ++h)
    running.emplace_back(grow, std::ref(*helpers[h - 1]), h);
  grow(*this, 0);
  for (std::thread& th : running)
    th.join();
  for (const std::exception_ptr& e : errors)
    if (e)
      std::rethrow_exception(e);
}
