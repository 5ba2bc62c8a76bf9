#!/usr/bin/env python3
"""Writes the interval rows of the factory program databases.

    assets/databases/make_programs.py   (rewrites VelmoraPrograms.sql and CustomPrograms.sql)

The tables themselves are in ProgramTables.sql. Every named program has one
list of intervals for each level 1 to 20, and level 0 repeats level 1 (a
set-up without a level starts there). One row carries what each machine
type takes from it: the speed (mph) and incline (percent) on a treadmill,
the resistance level (1-20) on the brake machines, and on the Vertan its
second axis (0-100) in the incline column for the programs made for it.

Level 1 is an easy walk or spin, level 20 a hard run or ride; every value
stays inside the narrowest model it can run on (treadmills 0.5-12 mph and
0-15 %, levels 1-20, the Vertan's axis 0-100).
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
LEVELS = range(1, 21)
# The sprint table the level page shows; "Burst 8" runs exactly what it shows.
SPRINT_TABLE = os.path.join(HERE, "..", "..", "ui", "VelmoraGUI", "screens", "workout", "setup", "SprintLevels.inc")


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def r1(v):
    return round(v * 10) / 10


class Effort:
    """What one level asks of the user on each machine type."""

    def __init__(self, level):
        self.number = level
        t = (level - 1) / 19.0
        self.run = 2.5 + 5.5 * t          # steady treadmill speed, mph
        self.walk = 2.8 + 1.4 * t         # brisk walking speed, mph
        self.hill = 0.5 + 1.0 * t         # incline factor
        self.res = 1 + round(11 * t)      # steady resistance level
        self.axis = 10 + 30 * t           # the Vertan's steady axis value

    def speed(self, delta):
        return r1(clamp(self.run + delta, 2.0, 12.0))

    def level(self, delta):
        return int(clamp(self.res + delta, 1, 20))

    def axis_at(self, delta):
        return r1(clamp(self.axis + delta, 0, 90))


def row(speed, resistance, incline, time=-1, distance=-1.0):
    return (speed, resistance, r1(clamp(incline, 0, 100)), time, distance)


# ---- the named programs: a function of the level giving the interval list ----

def race(blocks, repeats, tail):
    """A distance run: an easy start, blocks of steady running with a hill push, a steady stretch, an easy finish."""
    def make(e):
        steady = row(e.speed(0), e.level(0), 1.0, distance=float(blocks))
        push = row(e.speed(0.8), e.level(3), 1.0 + 3.0 * e.hill, distance=1000.0)
        first = row(e.speed(-1.0), e.level(-2), 0.5, distance=1000.0 if blocks > 1000 else 500.0)
        out = [first]
        for _ in range(repeats):
            out += [steady, push]
        out.append(row(e.speed(0), e.level(0), 1.0, distance=float(tail)))
        out.append(row(e.speed(-1.0), e.level(-2), 0.5, distance=first[4]))
        return out
    return make


def five_k(e):
    easy = row(e.speed(-1.0), e.level(-2), 0.5, distance=500.0)
    steady = row(e.speed(0), e.level(0), 1.0, distance=1000.0)
    push = row(e.speed(0.8), e.level(3), 1.0 + 3.0 * e.hill, distance=500.0)
    return [easy, steady, push, steady, push, steady, easy]


def intervals(axis):
    def make(e):
        warm = row(e.speed(-1.0), e.level(-1), 1.0, 300)
        work = row(e.speed(1.5), e.level(5), 2.0 + 3.0 * e.hill if not axis else e.axis_at(20), 60)
        rest = row(e.speed(-0.5), e.level(0), 1.0 if not axis else e.axis_at(0), 120)
        easy = row(e.speed(-1.0), e.level(-1), 1.0 if not axis else e.axis_at(0), 120)
        if axis:
            warm = row(warm[0], warm[1], e.axis_at(-5), 300)
        return [warm] + [work, rest] * 7 + [easy]
    return make


def fat_burn(axis):
    steps = [3, 5, 4, 6, 4]

    def make(e):
        walk = r1(e.walk)
        if axis:
            warm = row(walk, e.level(-1), e.axis_at(-5), 300)
            body = [row(walk, e.level(s - 2), e.axis_at(5 * s - 10), 300) for s in steps]
            easy = row(walk, e.level(-1), e.axis_at(-5), 300)
        else:
            warm = row(r1(walk - 0.4), e.level(-1), 1.0, 300)
            body = [row(walk, e.level(s - 2), s * e.hill * 1.5, 300) for s in steps]
            easy = row(r1(walk - 0.4), e.level(-1), 2.0, 300)
        return [warm] + body + [easy]
    return make


def read_sprint_table():
    """Level 1 to 20: (recovery mph, sprint mph 1-3, recovery level, sprint levels 1-3)."""
    rows = []
    with open(SPRINT_TABLE) as f:
        for line in f:
            m = re.match(r"\s*\{([^}]*)\}", line)
            if m:
                v = [x.strip() for x in m.group(1).split(",")]
                rows.append(([float(x) for x in v[:4]], [int(x) for x in v[4:]]))
    assert len(rows) == 20, "the sprint table has 20 levels"
    return rows


SPRINT = read_sprint_table()
SPRINT_OF_SEGMENT = [1, 1, 2, 2, 3, 3, 3, 3]


def burst(axis):
    """A 3-minute warm-up, eight 30-second sprints 90 seconds apart, the sprint and recovery values of
    the sprint table; interval 16 is the cool-down."""
    def make(e):
        speeds, levels = SPRINT[e.number - 1]
        recovery, recovery_level = speeds[0], levels[0]
        warm = row(recovery, recovery_level, 1.0 if not axis else e.axis_at(-5), 180)
        rest = row(recovery, recovery_level, 1.0 if not axis else e.axis_at(0), 90)
        cool = row(r1(max(recovery - 0.5, 0.5)), max(recovery_level - 1, 1), 0.0 if not axis else e.axis_at(-10), 180)
        out = [warm]
        for k, value in enumerate(SPRINT_OF_SEGMENT):
            out.append(row(speeds[value], levels[value], 1.0 if not axis else e.axis_at(35), 30))
            out.append(rest if k < 7 else cool)
        return out
    return make


def spread(make):
    """A program whose set-up page asks for the workout time: its intervals store no time (-1), so the
    console shares the chosen time out among them."""
    def spread_make(e):
        return [(speed, res, inc, -1, dist) for (speed, res, inc, time, dist) in make(e)]
    return spread_make


NAMED = [
    ("5K", five_k),
    ("10K", race(2000, 2, 2000)),
    ("20K", race(3000, 4, 2000)),
    ("30K", race(4000, 5, 3000)),
    ("Intervals Treadmill", spread(intervals(False))),
    ("Intervals", spread(intervals(True))),
    ("Fat Burn Treadmill", spread(fat_burn(False))),
    ("Fat Burn", spread(fat_burn(True))),
    ("Burst 8", burst(False)),
    ("Burst8 Vertan", burst(True)),
]


# ---- the custom programs' starting contents, one list per user (levels 1-5) ----

def custom_hill(e):
    return [row(3.0, 3, 1.0, 300), row(3.5, 5, 3.0, 300), row(3.5, 7, 5.0, 300), row(3.5, 5, 3.0, 300),
            row(3.0, 3, 1.0, 300)]


def custom_intervals(e):
    # A warm-up and eight stages: as many as the stage bar shows on either screen.
    return [row(3.0, 3, 1.0, 300)] + [row(5.0, 8, 2.0, 60), row(3.2, 4, 1.0, 120)] * 4


def custom_spread(e):
    return [row(3.0, 3, 1.0, 300), row(3.3, 4, 2.0, 240), row(3.6, 5, 3.0, 240), row(3.6, 6, 4.0, 240),
            row(3.3, 5, 3.0, 240), row(3.0, 4, 2.0, 240), row(2.8, 3, 1.0, 240)]


CUSTOM = [("Custom 1", custom_hill), ("Custom 2", custom_intervals), ("Custom 3", custom_spread)]


def number(v):
    if isinstance(v, float):
        return repr(v) if v != int(v) else "%.1f" % v
    return str(v)


def write(path, header, programs, levels, level0):
    lines = [header, ""]
    for pid, (name, make) in enumerate(programs, start=1):
        lines.append("INSERT INTO workout (id, workout_name) VALUES (%d, '%s');" % (pid, name))
    lines.append("")
    for pid, (name, make) in enumerate(programs, start=1):
        lines.append("-- %s" % name)
        for level in ([0] if level0 else []) + list(levels):
            for (speed, res, inc, time, dist) in make(Effort(max(level, 1))):
                values = ", ".join(number(v) for v in (speed, float(res), inc, time, dist))
                lines.append("INSERT INTO interval (workout_id, speed, resistance, incline, change_time, "
                             "change_distance, workout_level) VALUES (%d, %s, %d);" % (pid, values, level))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


write(os.path.join(HERE, "VelmoraPrograms.sql"),
      "-- The named interval programs \"\\nand flash\\data\\VelmoraPrograms.db\" (tables in\n"
      "-- ProgramTables.sql). Written by make_programs.py: edit that, not this.",
      NAMED, LEVELS, True)
write(os.path.join(HERE, "CustomPrograms.sql"),
      "-- The three custom programs \"\\nand flash\\data\\CustomPrograms.db\" (tables in\n"
      "-- ProgramTables.sql), one list per user slot (levels 1 to 5), as the console\n"
      "-- ships them; the custom-program editor changes them. Written by\n"
      "-- make_programs.py: edit that, not this.",
      CUSTOM, range(1, 6), False)
