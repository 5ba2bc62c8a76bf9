-- The stored interval programs "\nand flash\data\VelmoraPrograms.db".
-- A program is one `workout` row, found by its exact name, and one
-- `interval` row per interval and level (0 to 20).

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

-- The programs the console looks up by name.
INSERT INTO workout (id, workout_name) VALUES (1, '5K');
INSERT INTO workout (id, workout_name) VALUES (2, '10K');
INSERT INTO workout (id, workout_name) VALUES (3, '20K');
INSERT INTO workout (id, workout_name) VALUES (4, '30K');
INSERT INTO workout (id, workout_name) VALUES (5, 'Intervals Treadmill');
INSERT INTO workout (id, workout_name) VALUES (6, 'Intervals');
INSERT INTO workout (id, workout_name) VALUES (7, 'Fat Burn Treadmill');
INSERT INTO workout (id, workout_name) VALUES (8, 'Fat Burn');
INSERT INTO workout (id, workout_name) VALUES (9, 'Burst 8');
INSERT INTO workout (id, workout_name) VALUES (10, 'Burst8 Vertan');
