// The user page's access to the console's user list: every slot checked
// against the list's bounds, every read and change under CUsers::Lock (the
// Wi-Fi client's thread changes the same records), and a save that writes a
// copy taken under the lock, so that no stale whole record is ever written
// back over the client's changes. GUI thread.
#pragma once

#include "foundation/ProgramGlobals.h"
#include "records/User.h"

#include <utility>

namespace userpage {

inline bool IsUserSlot(int slot) {
    CUsersLock lock;
    return slot >= 0 && slot < (int)g_users.size();
}

// The record for the Wi-Fi client, which copies it under the lock itself;
// null outside the list.
inline CUser* UserAt(int slot) { return IsUserSlot(slot) ? &g_users[(size_t)slot] : nullptr; }

// A copy of the record (a default record outside the list).
inline CUser CopyOfUser(int slot) {
    CUser copy;
    CUsers::CopyUser(&g_users, slot, copy);
    return copy;
}

// Runs `read` on the record under the lock; false outside the list.
template <class F>
bool ReadUser(int slot, F&& read) {
    CUsersLock lock;
    if (slot < 0 || slot >= (int)g_users.size()) return false;
    std::forward<F>(read)(static_cast<const CUser&>(g_users[(size_t)slot]));
    return true;
}

// Changes the record's fields under the lock (nothing is saved).
template <class F>
bool ChangeUser(int slot, F&& change) {
    CUsersLock lock;
    if (slot < 0 || slot >= (int)g_users.size()) return false;
    std::forward<F>(change)(g_users[(size_t)slot]);
    return true;
}

// Changes the record under the lock, then saves a copy taken there and
// stamps the record with the copy's modification time; `saved` gets the copy.
template <class F>
bool CommitUser(int slot, F&& change, CUser* saved = nullptr) {
    CUser copy;
    {
        CUsersLock lock;
        if (slot < 0 || slot >= (int)g_users.size()) return false;
        std::forward<F>(change)(g_users[(size_t)slot]);
        copy = g_users[(size_t)slot];
    }
    copy.SaveUser();
    ChangeUser(slot, [&](CUser& user) { user._lastModified = copy._lastModified; });
    if (saved) *saved = copy;
    return true;
}

// Clears the logged-in flag of every record.
inline void ClearLoggedIn() {
    CUsersLock lock;
    for (CUser& user : g_users) user._cloudLinked = false;
}

}  // namespace userpage
