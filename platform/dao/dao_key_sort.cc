/*
 * Splits a sorted run into ties, queueing those another round must settle.
 */
#include "platform/dao/dao_key_sort.h"

namespace dao {

void KeyTies(KeyEntries* all, const KeyRun& run, std::vector<KeyRun>* out) {
  KeyEntries& entries = *all;
  for (std::size_t i = run.begin; i < run.end;) {
    std::size_t j = i + 1;
    while (j < run.end && !(entries[i] < entries[j])) ++j;
    // Tied entries share the low byte, so the first one's GoesOn answers for all.
    if (j - i > 1 && entries[i].GoesOn()) {
      out->push_back(KeyRun{i, j, run.depth + kKeyStep});
    } else {
      for (std::size_t k = i + 1; k < j; ++k) entries[k].same = 1;
    }
    i = j;
  }
}

}  // namespace dao
