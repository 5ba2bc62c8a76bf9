// Small helpers the pages share: lines and placeholders in texts, clock and
// date texts in the configured 12- or 24-hour form and setting the clock from
// them, the e-mail address check of the cloud login, narrow and wide text.
// GUI thread (the clock texts read the settings and the language library).
#pragma once

#include <string>
#include <vector>

// Line feeds (code 10) in the text.
int CountNewlines(const std::wstring& text);
// 0 and the index after every line feed; nothing for an empty text.
void GetLineStarts(const std::wstring& text, std::vector<int>* starts);
// Lines first to first + count - 1 with their line feeds. A range past the
// last line start ends at the end of the text; one starting past it is empty.
std::wstring GetLineRange(const std::wstring& text, const std::vector<int>& starts, int first, int count);
// Replaces every occurrence, leftmost first; the search goes on after each
// replacement, so a replacement that holds the search text ends too.
void ReplaceAll(std::wstring* text, const std::wstring& search, const std::wstring& replacement);

// "07:05" or "07:05:09" on the 24-hour clock; "12:05 AM" style on the
// 12-hour clock, the marker being UI string kAmString or kPmString
// (ClockText.cpp).
std::wstring FormatTimeText(int hour, int minute, int second, bool withSeconds);
std::wstring GetCurrentTimeText();
// "MM/DD/YYYY".
std::wstring GetCurrentDateText();
// Sets the local hour and minute from a time text: exactly 5 characters is
// "HH:MM" on the 24-hour clock; anything else "HH:MM marker", AM when UI
// string kAmString stands at index 6. Text that does not hold digits where they
// belong, or a time the clock refuses, leaves the clock as it is. True when
// the clock was set.
bool SetLocalTimeFromText(const std::wstring& text);
// Sets the local date from "MM/DD/YYYY" (any one separator character); true
// when the clock took it (a day the month lacks is refused).
bool SetLocalDateFromText(const std::wstring& text);

// The cloud login's address check (quoted local parts allowed).
bool IsValidEmailAddress(const char* address);

// As many characters, each the low 8 bits of the wide character (no code
// page): what the address check reads of an entered address.
std::string NarrowString(const std::wstring& text);
// The first `length` bytes of `text` as UTF-8 (a broken sequence becomes
// U+FFFD), up to the first zero character; empty for a null text or a
// length of 0 or less.
std::wstring Utf8ToWide(const char* text, int length);
