/*
 * Lays out the model names and time zone names as arrays of pointers to string literals, so a
 * lookup is plain indexing. The model names come from one macro list expanded twice, once per
 * character width, which keeps both arrays in step. The time zone table is read in both directions
 * by CSystemSettings: SetTimeZoneNumber turns a number into a name, and SetTimeZone searches for a
 * name to get its numbers. The header's extern declarations must be seen first, because a const
 * array at namespace scope otherwise has internal linkage and other sources could not link to it.
 */
#include "settings/ModelTables.h"

// Position carries the meaning, ten slots per machine type: elliptical model 2 is slot 1 x 10 + 2
// = 12, "Q15". A name added to a row must replace one of its empty slots, or every later type
// shifts. The row labels are block comments because lines are spliced before comments are removed,
// so a // would swallow the rest of the list.
#define VCS_MODEL_NAMES(S)                                                        \
    /* treadmill */ S("KG15"), S("K35"), S("KG35"), S("K75"), S("K75"), S(""), S(""), S(""), S(""), S(""), \
    /* elliptical */ S("Q35"), S("QG35"), S("Q15"), S("QG35e"), S(""), S(""), S(""), S(""), S(""), S(""),  \
    /* bike */ S("W35"), S("V35"), S("W15"), S("V15"), S("V35e"), S("W35e"), S(""), S(""), S(""), S(""),   \
    /* climbing trainer */ S("Y25"), S("Y45e"), S(""), S(""), S(""), S(""), S(""), S(""), S(""), S("")

#define VCS_NARROW(s) s
// Adjacent literals are joined by the compiler, so L"" "K35" becomes L"K35"; this works only when
// the argument is a literal.
#define VCS_WIDE(s) L"" s

// One list of names, spelled once, gives both forms.
const char* const g_modelNamesA[kModelNameSlots] = {VCS_MODEL_NAMES(VCS_NARROW)};
// The same index gives the same model in both arrays: slot 21 is "V35" in each. A 41st name would
// not compile, but a list that is too short leaves null pointers at the end.
const wchar_t* const g_modelNamesW[kModelNameSlots] = {VCS_MODEL_NAMES(VCS_WIDE)};

// The entries of one name must stay adjacent because SetTimeZone keeps a stored number only if it
// lies between the first match and first + count - 1. For "America/Chicago" that is 7 to 10: a
// stored 9 stays, a stored 12 becomes 7.
const wchar_t* const g_timeZoneNames[kTimeZoneCount] = {
    L"Pacific/Samoa",                                                                       // 0
    L"US/Hawaii",                                                                           // 1
    L"America/Anchorage",                                                                   // 2
    L"America/Tijuana",                                                                     // 3
    L"US/Mountain", L"US/Mountain", L"US/Mountain",                                         // 4-6
    L"America/Chicago", L"America/Chicago", L"America/Chicago", L"America/Chicago",         // 7-10
    L"America/Indiana/Indianapolis", L"America/Indiana/Indianapolis",
    L"America/Indiana/Indianapolis",                                                        // 11-13
    L"Canada/Atlantic", L"Canada/Atlantic", L"Canada/Atlantic",                             // 14-16
    L"Canada/Newfoundland",                                                                 // 17
    L"Brazil/East", L"Brazil/East", L"Brazil/East",                                         // 18-20
    L"Atlantic/South_Georgia",                                                              // 21
    L"Atlantic/Azores", L"Atlantic/Azores",                                                 // 22-23
    L"Greenwich", L"Greenwich",                                                             // 24-25
    L"Europe/Belgrade", L"Europe/Belgrade", L"Europe/Belgrade", L"Europe/Belgrade",
    L"Europe/Belgrade",                                                                     // 26-30
    L"Europe/Bucharest", L"Europe/Bucharest", L"Europe/Bucharest", L"Europe/Bucharest",
    L"Europe/Bucharest", L"Europe/Bucharest",                                               // 31-36
    L"Asia/Kuwait", L"Asia/Kuwait", L"Asia/Kuwait", L"Asia/Kuwait",                         // 37-40
    L"Asia/Tehran",                                                                         // 41
    L"Asia/Baku", L"Asia/Baku",                                                             // 42-43
    L"Asia/Kabul",                                                                          // 44
    L"Asia/Karachi", L"Asia/Karachi",                                                       // 45-46
    L"Asia/Kolkata",                                                                        // 47
    L"Asia/Katmandu",                                                                       // 48
    L"Asia/Dhaka", L"Asia/Dhaka", L"Asia/Dhaka",                                            // 49-51
    L"Asia/Rangoon",                                                                        // 52
    L"Asia/Bangkok", L"Asia/Bangkok",                                                       // 53-54
    L"Asia/Shanghai", L"Asia/Shanghai", L"Asia/Shanghai", L"Asia/Shanghai", L"Asia/Shanghai", // 55-59
    L"Asia/Seoul", L"Asia/Seoul", L"Asia/Seoul",                                            // 60-62
    L"Australia/Darwin", L"Australia/Darwin",                                               // 63-64
    L"Australia/Sydney", L"Australia/Sydney", L"Australia/Sydney", L"Australia/Sydney",
    L"Australia/Sydney",                                                                    // 65-69
    L"Pacific/Pohnpei",                                                                     // 70
    L"Pacific/Fiji", L"Pacific/Fiji",                                                       // 71-72
    L"Pacific/Apia",                                                                        // 73
};
