-- The user database "\nand flash\data\user_data.db".
-- Columns are read by position: their order is part of the format.

-- The five user slots; id 0 is the guest. The PIN column holds the protected
-- form once a user has set a PIN; the factory rows hold the default PIN.
CREATE TABLE users (
    id                  INTEGER PRIMARY KEY,
    name                TEXT,
    birthdate           TEXT,
    weight              REAL,
    sex                 INTEGER,
    weight_metric       INTEGER,
    bg_index            INTEGER,
    feedback_1_type     INTEGER,
    feedback_2_type     INTEGER,
    feedback_3_type     INTEGER,
    passcode            TEXT,
    pin                 TEXT,
    consoleId           INTEGER,
    LastModified        TEXT,
    email               TEXT,
    language            INTEGER,
    desiredDisplayUnits INTEGER,
    acceptedTerms       INTEGER,
    shareWorkoutData    INTEGER,
    lastName            TEXT,
    setup               INTEGER,
    workout_id          INTEGER
);

CREATE TABLE user_history (
    user_id   INTEGER,
    weight    REAL,
    timestamp TEXT
);

CREATE TABLE workout_id_map (
    next_workout_id INTEGER,
    user_id         TEXT UNIQUE
);

CREATE TABLE workout (
    id                 INTEGER PRIMARY KEY,
    user_id            INTEGER,
    workout_start_time TEXT,
    workout_start_date TEXT,
    miles              REAL,
    seconds            INTEGER,
    calories           REAL,
    watts              REAL,
    mets               REAL,
    heart_rate         REAL,
    incline            REAL,
    resistance         REAL,
    rpm                REAL,
    score              REAL,
    score_index        INTEGER,
    program_type       INTEGER,
    level              INTEGER,
    qv_title           TEXT,
    cooldown_included  INTEGER
);

CREATE TABLE workout_interval (
    id                INTEGER PRIMARY KEY,
    workout_id        INTEGER,
    interval_start    TEXT,
    miles             REAL,
    seconds           INTEGER,
    calories          REAL,
    watts             REAL,
    mets              REAL,
    heart_rate        REAL,
    interval_index    INTEGER,
    rpm               REAL,
    target_heart_rate INTEGER,
    target_watts      INTEGER,
    level             REAL,
    incline           REAL
);

-- A workout's intervals are found by its id: loading, deleting and the check
-- for workouts left without intervals at every save.
CREATE INDEX workout_interval_workout_id ON workout_interval (workout_id);

-- Opaque workout messages waiting to be sent, in increasing row id order.
CREATE TABLE workouts_to_send (
    workouts_to_send_id INTEGER PRIMARY KEY AUTOINCREMENT,
    workoutData         BLOB
);

INSERT INTO users VALUES (0, 'Guest',  '1996/01/31', 150.0, 0, 0, 0, 0, 0, 0, '00000000000000', '9573', 0, NULL, '', 0, 0, 0, 0, '', 0, 0);
INSERT INTO users VALUES (1, 'User A', '1996/01/31', 150.0, 0, 0, 0, 0, 0, 0, '00000000000000', '9573', 1, NULL, '', 0, 0, 0, 0, '', 0, 0);
INSERT INTO users VALUES (2, 'User B', '1996/01/31', 150.0, 0, 0, 0, 0, 0, 0, '00000000000000', '9573', 2, NULL, '', 0, 0, 0, 0, '', 0, 0);
INSERT INTO users VALUES (3, 'User C', '1996/01/31', 150.0, 0, 0, 0, 0, 0, 0, '00000000000000', '9573', 3, NULL, '', 0, 0, 0, 0, '', 0, 0);
INSERT INTO users VALUES (4, 'User D', '1996/01/31', 150.0, 0, 0, 0, 0, 0, 0, '00000000000000', '9573', 4, NULL, '', 0, 0, 0, 0, '', 0, 0);
