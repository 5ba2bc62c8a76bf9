-- The tables of both program databases, "\nand flash\data\VelmoraPrograms.db"
-- and "\nand flash\data\CustomPrograms.db". A program is one `workout` row,
-- found by its exact name, and one `interval` row per interval and level
-- (0 to 20).

CREATE TABLE workout (
    id           INTEGER PRIMARY KEY,
    workout_name TEXT NOT NULL UNIQUE
);

CREATE TABLE interval (
    id              INTEGER PRIMARY KEY,
    workout_id      INTEGER,
    speed           REAL,
    resistance      REAL,
    incline         REAL,
    change_time     INTEGER,
    change_distance REAL,
    workout_level   INTEGER
);
