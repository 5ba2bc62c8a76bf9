// The sprint program's table: for each of its 20 levels a recovery value and
// three sprint values, as speeds (mph) and as resistance levels. Segment k
// (1 to 8) sprints at value 1, 1, 2, 2, 3, 3, 3, 3. The factory rows of
// "Burst 8" are generated from the same table (SprintLevels.inc).
#pragma once

constexpr int kSprintLevelCount = 20;
constexpr int kSprintSegmentCount = 8;

struct SprintLevel {
    double recoveryMph;
    double sprintMph[3];
    int recoveryLevel;
    int sprintLevel[3];
};

// Level 1 to 20; null outside.
const SprintLevel* FindSprintLevel(int level);
// Which of the three sprint values segment k (1 to 8) uses: 0, 1 or 2.
int SprintValueOfSegment(int segment);
