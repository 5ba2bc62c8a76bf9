// What every set-up page does with the current user: its weight in the unit
// the console shows, its age, and the weight a start writes back.
//
// The list g_users is shared with the Wi-Fi client's thread: a page changes
// only the weight of the record, under CUsers::Lock, and saves a copy taken
// under the lock, so that what the cloud changed meanwhile is never
// overwritten by an older copy. A slot outside the list changes nothing.
// GUI thread.
#pragma once

struct WorkoutSettings;

namespace setupuser {

// Units 1 shows pounds and miles; every other value kilograms and km.
bool ShowsPounds();
// The current user's weight as a weight field shows it.
double ShownWeight();
// The current user's sex byte (0 male, 1 female); -1 without a user.
int CurrentSex();
// The settings' age for the guest (a slot below 1), else the user's.
int CurrentAge();
// Takes a weight field's value: in pounds the user keeps its whole number,
// in kilograms the exact conversion; returns the whole pounds a workout
// takes. The record changes in memory only.
int TakeWeight(double fieldValue);
// Saves a copy of the current user's record taken under the lock.
void SaveCurrentUser();
// TakeWeight into the settings' weight, then the user's record is saved.
void TakeAndSaveWeight(double fieldValue, WorkoutSettings& settings);

}  // namespace setupuser
