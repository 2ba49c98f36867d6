#include "engine/VKL_MarksMerge.h"

#include <cstring>
#include <map>

namespace {
// An order on whole marks, fft blocks included, to count copies of a mark.
struct MarkLess {
  bool operator()(const ScriptMark& a, const ScriptMark& b) const {
    if (a.position != b.position) return a.position < b.position;
    if (a.action != b.action) return a.action < b.action;
    if ((a.fft.hasFftData != 0) != (b.fft.hasFftData != 0)) return a.fft.hasFftData == 0;
    if (!a.fft.hasFftData) return false;
    return std::memcmp(a.fft.fftData, b.fft.fftData, sizeof a.fft.fftData) < 0;
  }
};
using MarkCounts = std::map<ScriptMark, int, MarkLess>;

// The marks of `from` that `without` does not have, copy by copy, in the order of `from`.
std::vector<ScriptMark> Difference(const std::vector<ScriptMark>& from, const std::vector<ScriptMark>& without) {
  MarkCounts left;
  for (const ScriptMark& mark : without) ++left[mark];
  std::vector<ScriptMark> out;
  for (const ScriptMark& mark : from) {
    const auto it = left.find(mark);
    if (it != left.end() && it->second > 0)
      --it->second;
    else
      out.push_back(mark);
  }
  return out;
}
}  // namespace

std::vector<ScriptMark> MergeMarks(const std::vector<ScriptMark>& base, const std::vector<ScriptMark>& mine,
                                   const std::vector<ScriptMark>& theirs, std::vector<bool>* added) {
  const std::vector<ScriptMark> kept = Difference(theirs, Difference(base, mine));
  const std::vector<ScriptMark> mineOnly = Difference(mine, base);
  std::vector<ScriptMark> out;
  out.reserve(kept.size() + mineOnly.size());
  if (added) added->clear();
  // Both in position order; on equal positions the file's marks go first.
  size_t i = 0, j = 0;
  while (i < kept.size() || j < mineOnly.size()) {
    const bool fromMine = i == kept.size() || (j < mineOnly.size() && mineOnly[j].position < kept[i].position);
    out.push_back(fromMine ? mineOnly[j++] : kept[i++]);
    if (added) added->push_back(fromMine);
  }
  return out;
}
