// User profiles: CUser is one row of `users` in the user database
// "\nand flash\data\user_data.db"; CUsers fills the console's list of the
// five slots (id 0 the guest, 1 to 4 the users).
//
// Columns are read by position. Names, e-mail, the cloud account number and
// the PIN reach SQL only as bound parameters. The PIN is kept in the table
// in its protected form (settings/DataProtection.h) and in memory as its
// plain digits; a stored PIN written before protection reads unchanged, a
// damaged one reads as empty. Each operation opens its own connection; no
// database failure is reported to the caller (it goes to the debug output)
// and a missing row leaves the profile as it was.
//
// The list is shared by the GUI thread and the Wi-Fi client's thread:
// CUsers::Lock guards it (a recursive critical section of the control
// library). A thread copies a profile under the lock (CopyUser) before
// working on it, and puts it back under the lock (StoreUser); both check the
// slot against the list's bounds.
#pragma once

#include "CriticalSection.h"
#include "core/Types.h"
#include "device/Corvix.h"

#include <string>
#include <vector>

class CUser {
public:
    // Id -1, next workout id -1, empty texts, every other field 0.
    CUser();
    // The same, then LoadUser(id).
    explicit CUser(int id);
    CUser(const CUser&) = default;
    CUser& operator=(const CUser&) = default;
    ~CUser() = default;

    // Whole years from the birth date to today, at least 13.
    int Age() const;
    void LoadUser(int id);
    // Writes the profile to its row, with last modified = now. A profile
    // that came from no row (id -1) takes the lowest free slot of 0 to 4 and
    // learns its id; with all five taken nothing is written. The write never
    // waits for another connection's lock: a busy database is tried again
    // off the caller's thread (records/WorkoutKeeper.h, KeepWrite), a later
    // save of the slot replacing one that still waits (a new profile written
    // so does not learn its id). False when nothing was written yet.
    bool SaveUser();
    // Appends the current weight to `user_history`, dated by the database's
    // UTC clock.
    void Checkpoint();
    // Resets the slot to the defaults of a new user and saves it: the names
    // given, born 31 January twenty years ago, the default weight and sex of
    // the settings, no cloud account, the default PIN of the settings.
    void DeleteUser(std::wstring firstName, std::wstring lastName);
    // The next workout id stored for the cloud user id (-1 when none).
    void LoadWorkoutId();
    void SaveWorkoutId();

    int _id;
    SYSTEMTIME _birthDate;  // date part used
    double _weight;         // in kilograms when _metricWeight
    std::wstring _name;
    std::wstring _lastName;
    std::wstring _email;
    bool _sex;
    bool _cloudLinked;  // logged in to its cloud account; not stored
    int _setup;
    bool _metricWeight;
    int _bgIndex;
    int _feedbackType[3];
    std::wstring _xid;  // cloud account number, 14 digits; all zeros: none
    std::wstring _pin;  // 4 digits, plain
    char _cloudUserId[37];  // 36 characters and a zero; first byte 0: unknown
    int _nextWorkoutId;
    int _consoleId;
    SYSTEMTIME _lastModified;
    int _language;  // tagLANGUAGE
    int _displayUnits;
    int _acceptedTerms;
    int _shareWorkoutData;
    int _caloriesQuery[6];   // first and last day asked: year, month, day each
    int _caloriesAnswer[3];  // the cloud's answer to that question
};

class CUsers {
public:
    // Five default profiles, then the first five rows of `users` (in the
    // order of their ids) into the slots of the same position; slots without
    // a row keep id -1. Null does nothing. Takes the lock.
    static void LoadUsers(std::vector<CUser>* users);

    static void Lock();
    static void Unlock();
    // Under the lock: a copy of the profile at `slot`; false (and `copy`
    // untouched) when the slot is outside the list.
    static bool CopyUser(const std::vector<CUser>* users, int slot, CUser& copy);
    // Under the lock: `user` into the list at `slot`; false when outside.
    static bool StoreUser(std::vector<CUser>* users, int slot, const CUser& user);

private:
    static CriticalSection _cs;
};

// Holds the lock of the console's user list for its scope.
using CUsersLock = StaticLock<&CUsers::Lock, &CUsers::Unlock>;

// A weight typed in whole kilograms as a profile keeps it: whole pounds, the
// nearest. Shown again in kilograms (rounded) it reads as the same number,
// and every page shows the same pounds for it.
inline int PoundsFromKilograms(double kilograms) { return (int)(kilograms * kPoundsPerKgSixPlaces + 0.5); }
