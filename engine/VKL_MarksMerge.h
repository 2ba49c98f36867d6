#pragma once
#include <vector>

#include "engine/VKL_Events.h"

// Merges two versions of a timeline that grew apart from a common one:
// `theirs` (the marks file as another instance left it) and `mine` (this
// instance's timeline), both changed since `base` (the timeline as it was
// when this instance last read or wrote the file). The result is `theirs`
// without the marks this instance deleted since (in base, not in mine) and
// with the marks it added since (in mine, not in base), each after the
// marks of theirs at the same position. Moving a mark or changing its
// action is a deletion and an addition. All three are in position order,
// and so is the result. Marks are equal when position, action and fft block
// are; each copy of a mark counts. `added` (optional) tells, mark by mark,
// which of the result are this instance's additions.
std::vector<ScriptMark> MergeMarks(const std::vector<ScriptMark>& base, const std::vector<ScriptMark>& mine,
                                   const std::vector<ScriptMark>& theirs, std::vector<bool>* added = nullptr);
