-- The configuration database "\nand flash\data\velmora_config.db".
-- Columns are read by position: their order is part of the format.

-- Settings: one row per key; a write replaces the whole row of its name.
CREATE TABLE system_config (
    name        TEXT NOT NULL UNIQUE,
    int_val     INTEGER,
    big_int_val INTEGER,
    double_val  REAL,
    str_val     TEXT,
    bin_val     BLOB
);

-- Service events, newest read first by log_date (date-time text).
CREATE TABLE system_log (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    log_date   TEXT,
    log_id     INTEGER,
    log_value1 REAL,
    log_value2 REAL
);

-- Error codes: one row per code with its first and last occurrence.
CREATE TABLE error_log (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    first_occurance TEXT,
    last_occurance  TEXT,
    code            INTEGER UNIQUE,
    count           INTEGER
);

-- The factory settings: every key whose default does not follow the machine
-- model, with that default. Keys whose default follows the model are left out
-- so that they keep following it.
INSERT INTO system_config (name, int_val) VALUES ('age', 30);
INSERT INTO system_config (name, int_val) VALUES ('weight', 150);
INSERT INTO system_config (name, int_val) VALUES ('time', 1200);
INSERT INTO system_config (name, int_val) VALUES ('Gender', 0);
INSERT INTO system_config (name, int_val) VALUES ('TargetHR', 85);
INSERT INTO system_config (name, int_val) VALUES ('pausetime', 300);
INSERT INTO system_config (name, int_val) VALUES ('WarmupTime', 120);
INSERT INTO system_config (name, int_val) VALUES ('cooldowntime', 300);
INSERT INTO system_config (name, int_val) VALUES ('MaxWorkoutTime', 120);
INSERT INTO system_config (name, int_val) VALUES ('ProgramSpeed', 1);
INSERT INTO system_config (name, int_val) VALUES ('DefaultIncLevel', 0);
INSERT INTO system_config (name, int_val) VALUES ('DefaultResLevel', 1);
INSERT INTO system_config (name, int_val) VALUES ('defaultincline', 10);
INSERT INTO system_config (name, int_val) VALUES ('minwatts', 40);
INSERT INTO system_config (name, int_val) VALUES ('CurrentUser', 1);
INSERT INTO system_config (name, int_val) VALUES ('LastLoginUser', 0);
INSERT INTO system_config (name, int_val) VALUES ('AutoLogin', 0);
INSERT INTO system_config (name, str_val) VALUES ('DefaultPIN', '9573');
INSERT INTO system_config (name, int_val) VALUES ('units', 1);
INSERT INTO system_config (name, int_val) VALUES ('timeformat', 0);
INSERT INTO system_config (name, int_val) VALUES ('language', 0);
INSERT INTO system_config (name, str_val) VALUES ('TimeZone', 'America/Chicago');
INSERT INTO system_config (name, int_val) VALUES ('ZoneNumber', 7);
INSERT INTO system_config (name, int_val) VALUES ('beeper', 1);
INSERT INTO system_config (name, int_val) VALUES ('safetymode', 0);
INSERT INTO system_config (name, int_val) VALUES ('inclinereset', 1);
INSERT INTO system_config (name, int_val) VALUES ('OutOfOrder', 0);
INSERT INTO system_config (name, int_val) VALUES ('ElevationError', 0);
INSERT INTO system_config (name, int_val) VALUES ('AutoCalibration', 0);
INSERT INTO system_config (name, int_val) VALUES ('FirstBoot', 1);
INSERT INTO system_config (name, int_val) VALUES ('DVDDemoMode', 1);
INSERT INTO system_config (name, int_val) VALUES ('EUP', 0);
INSERT INTO system_config (name, int_val) VALUES ('UsbOcurre', 0);
INSERT INTO system_config (name, int_val) VALUES ('PicOcurre', 0);
INSERT INTO system_config (name, int_val) VALUES ('PicSlideTime', 3);
INSERT INTO system_config (name, int_val) VALUES ('Brightness', 75);
INSERT INTO system_config (name, int_val) VALUES ('RestoreToFactory', 0);
INSERT INTO system_config (name, int_val) VALUES ('AcceptedTerms', 0);
INSERT INTO system_config (name, int_val) VALUES ('ShareWorkoutData', 0);
INSERT INTO system_config (name, int_val) VALUES ('AVmode', 1);
INSERT INTO system_config (name, int_val) VALUES ('AVvolume', 100);
INSERT INTO system_config (name, int_val) VALUES ('VanderoActive', 0);
INSERT INTO system_config (name, int_val) VALUES ('Scenara', 1);
INSERT INTO system_config (name, int_val) VALUES ('QV_Workout_Index', 0);
INSERT INTO system_config (name, int_val) VALUES ('QVMessage', 1);
INSERT INTO system_config (name, int_val) VALUES ('QVMusic', 1);
INSERT INTO system_config (name, int_val) VALUES ('machinetype', 0);
INSERT INTO system_config (name, int_val) VALUES ('model', 0);
INSERT INTO system_config (name, int_val) VALUES ('Club', 0);
INSERT INTO system_config (name, int_val) VALUES ('StartMPH', 50);
INSERT INTO system_config (name, int_val) VALUES ('StartKPH', 80);
INSERT INTO system_config (name, int_val) VALUES ('MaxMPH', 1200);
INSERT INTO system_config (name, int_val) VALUES ('MaxKPH', 2000);
INSERT INTO system_config (name, int_val) VALUES ('UserMinIncline', 0);
INSERT INTO system_config (name, int_val) VALUES ('lowspeedrpm', 175);
INSERT INTO system_config (name, int_val) VALUES ('highspeedrpm', 3000);
INSERT INTO system_config (name, int_val) VALUES ('TestRpm', 150);
INSERT INTO system_config (name, int_val) VALUES ('CSAFEManufacture', 0);
INSERT INTO system_config (name, int_val) VALUES ('CSAFEId', 0);
INSERT INTO system_config (name, int_val) VALUES ('CSAFEModelId', 0);
INSERT INTO system_config (name, int_val) VALUES ('ClubId', 0);
INSERT INTO system_config (name, str_val) VALUES ('FrameSerialNumber', '000000000000000');
INSERT INTO system_config (name, str_val) VALUES ('MachineID', '00000000-0000-0000-0000-000000000000');
INSERT INTO system_config (name, str_val) VALUES ('MachineMacAddress', '000000000000');
INSERT INTO system_config (name, int_val) VALUES ('ZentaBox', 0);
INSERT INTO system_config (name, int_val) VALUES ('SerialNumber1', 0);
INSERT INTO system_config (name, int_val) VALUES ('SerialNumber2', 0);
INSERT INTO system_config (name, int_val) VALUES ('SerialNumber3', 0);
INSERT INTO system_config (name, str_val) VALUES ('KoraLocationHost', 'location.kora.invalid');
INSERT INTO system_config (name, str_val) VALUES ('KoraLocationHostStaging', 'location-staging.kora.invalid');
INSERT INTO system_config (name, str_val) VALUES ('KoraLocationHostQA', 'location-qa.kora.invalid');
INSERT INTO system_config (name, int_val) VALUES ('KoraLocationPort', 80);
INSERT INTO system_config (name, str_val) VALUES ('DockEquipmentID', '0A3F5C21');
INSERT INTO system_config (name, int_val) VALUES ('NumPreferredNetwors', 0);
INSERT INTO system_config (name, big_int_val) VALUES ('accumuatedtime', 0);
INSERT INTO system_config (name, double_val) VALUES ('accumuateddistance', 0.0);
INSERT INTO system_config (name, int_val) VALUES ('CountryEnglish', 0);
INSERT INTO system_config (name, int_val) VALUES ('CountryGerman', 3);
INSERT INTO system_config (name, int_val) VALUES ('CountryFrench', 9);
INSERT INTO system_config (name, int_val) VALUES ('CountryItalian', 8);
INSERT INTO system_config (name, int_val) VALUES ('CountrySpanish', 6);
INSERT INTO system_config (name, int_val) VALUES ('CountryDutch', 7);
INSERT INTO system_config (name, int_val) VALUES ('CountryChinese', 13);
INSERT INTO system_config (name, int_val) VALUES ('CountryJapananese', 10);
INSERT INTO system_config (name, int_val) VALUES ('CountryTaiwan', 14);
