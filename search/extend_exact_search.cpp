// Exact-then-extend search: perfect repeats found with the low internal
// thresholds are the seeds; each is grown in place into an imperfect repeat
// and kept if it then passes the user's thresholds.

#include "search/CSearchController.h"

#include <cstdio>

bool CSearchController::grow_exact_seed(Csat& sat)
{
  sat.from_exact_seed = true;
  // The walks may jump along the walks of earlier seeds (walk_jumps.h):
  // then the span, score and counts are right, and the missense list lacks
  // the events jumped over until fill_missense puts them in.
  walk_jumps.allow(true);
  extend_imperfect_forward(sat, sequence.residues_end());
  extend_imperfect_backward(sat, sequence.residues_begin() - 1);
  walk_jumps.allow(false);
  const bool jumped = walk_jumps.jumped();
  sat.trim_Ns();
  const unsigned int k = sat.unit_length();
  if (sat.score < minScores_user[k] || sat.normalized_length() < static_cast<long>(minLengths_user[k]))
    return false;
  // A long alignment would be dropped now in any case (the report grows
  // it again, without jumps); a short one gets the events it jumped over.
  if (jumped && sat.mismatches + sat.insertions + sat.deletions >= long_alignment) {
    sat.drop_alignment();
    return true;
  }
  walk_jumps.fill_missense(sat);
  settle_kept(sat);
  return true;
}

void CSearchController::search_exact_and_extend_to_imperfect_repeats()
{
  std::fputs("  Searching for exact repeats.\n", stderr);
  std::fflush(stderr);
  decision_memo.begin_record(sequence.residues_begin(), sequence.length());
  walk_jumps.begin_record(sequence.residues_begin(), sequence.length());
  kept_twins.begin_record(sequence.residues_begin(), search_shortcuts);

  // Each seed is grown as soon as the exact search finds it, so only the
  // seeds that are kept take memory.
  minScores  = minScores_intern;
  minLengths = minLengths_intern;
  exact_search_2(true);
  minScores  = minScores_user;
  minLengths = minLengths_user;

  std::fputs("  Extend exact to imperfect repeats.\n", stderr);
  std::fflush(stderr);
}
