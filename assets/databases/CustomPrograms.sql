-- The three custom programs "\nand flash\data\CustomPrograms.db", edited
-- interval by interval on the console; the same tables as the stored
-- programs.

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

INSERT INTO workout (id, workout_name) VALUES (1, 'Custom 1');
INSERT INTO workout (id, workout_name) VALUES (2, 'Custom 2');
INSERT INTO workout (id, workout_name) VALUES (3, 'Custom 3');
