// The sprint table.
#include "SprintTable.h"

namespace {

// Turns the included rows into SprintLevel records once, on the first lookup, and answers lookups
// by 1-based level or segment. The returned pointers stay valid until the program ends.
struct Row {
    double recovery, sprint1, sprint2, sprint3;
    int recoveryLevel, level1, level2, level3;
};

constexpr Row kRows[kSprintLevelCount] = {
#include "SprintLevels.inc"
};

constexpr int kSegmentValue[kSprintSegmentCount] = {0, 0, 1, 1, 2, 2, 2, 2};

SprintLevel Make(const Row& r) {
    return SprintLevel{r.recovery, {r.sprint1, r.sprint2, r.sprint3}, r.recoveryLevel, {r.level1, r.level2, r.level3}};
}

}  // namespace

const SprintLevel* FindSprintLevel(int level) {
    static const auto table = [] {
        struct Table {
            SprintLevel levels[kSprintLevelCount];
        } t{};
        for (int i = 0; i < kSprintLevelCount; ++i) t.levels[i] = Make(kRows[i]);
        return t;
    }();
    return level >= 1 && level <= kSprintLevelCount ? &table.levels[level - 1] : nullptr;
}

// Segment 5 reads entry 4 and yields 2; a segment outside 1 to 8 yields 0, the same answer as
// segment 1.
int SprintValueOfSegment(int segment) {
    return segment >= 1 && segment <= kSprintSegmentCount ? kSegmentValue[segment - 1] : 0;
}
