// Enumerations that the settings store keeps as ints, shared by the control
// library, the console program and the Wi-Fi library.
#pragma once

enum tagMACHINE_TYPE : int {
    MACHINE_TREADMILL = 0,
    MACHINE_ELLIPTICAL = 1,
    MACHINE_BIKE = 2,
    MACHINE_VERTAN = 3,  // the climbing trainer
};

enum tagLANGUAGE : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_GERMAN = 1,
    LANGUAGE_FRENCH = 2,
    LANGUAGE_ITALIAN = 3,
    LANGUAGE_SPANISH = 4,
    LANGUAGE_DUTCH = 5,
    LANGUAGE_CHINESE_SIMPLIFIED = 6,
    LANGUAGE_JAPANESE = 7,
    LANGUAGE_CHINESE_TRADITIONAL = 8,
};

enum tagGENDER : int {
    GENDER_MALE = 0,
    GENDER_FEMALE = 1,
};

// A stored sex (a user row's byte, the default-gender setting, a cloud
// reply's byte): 1 is female, every other value male. The stored value is
// read, never rewritten.
constexpr bool IsFemale(int stored) { return stored == GENDER_FEMALE; }

// Stored and handed on as numbers; the pages that offer them name the values.
enum tagSLIDE_TIME : int {};
enum tagCOUNTRY : int {};
enum tagORBITA_VELMORA_AVMODE : int {};

enum tagBRAND : int {
    BRAND_VELMORA = 1,
};
