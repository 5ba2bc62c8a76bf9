/*
 * Supplies fixed texts and string ids by position, with small functions that turn a stored number,
 * a button or a machine type into a row. The row functions send a number outside their table to
 * row 0, while ModelCount answers 0 for a machine type it does not know. Both category functions
 * first bring the button into range and then ask the same constant-watts test, so title,
 * description and caption agree on which category is shown. A position is the key throughout:
 * reordering a table changes what its readers get.
 */
#include "StaticTables.h"

#include "settings/SettingsTypes.h"

#include <cstddef>

namespace {

// Every language slot carries the English name.
constexpr TimeZoneEntry Zone(double utcOffset, const wchar_t* name)
{
    // One literal is shared by all nine slots. The list must be as long as kTimeZoneLanguageCount:
    // a longer one does not compile, and a shorter one would leave null names for the last
    // languages.
    return {utcOffset, {name, name, name, name, name, name, name, name, name}};
}

constexpr int kCategoryFitnessTest = 2;
// Takes the place of pair 2 (15, 20) on machines other than the treadmill. Its title id is also
// kConstantWattsCaption, so the two change together.
constexpr ProgramCategoryText kConstantWattsCategory{269, 292};
// Captions are kept apart from the titles because they differ for categories 2, 4 and 5: category
// 4 has title 99 but caption 497.
constexpr int kCategoryCaptions[kProgramCategoryCount] = {5, 12, 499, 7, 497, 498};
constexpr int kConstantWattsCaption = 269;

// Buttons -1 and 6 both become 0, while 5 stays 5. The result can index the category tables
// without a further check.
int CategoryButton(int button) { return button < 0 || button >= kProgramCategoryCount ? 0 : button; }

// Only the treadmill runs the fitness test; its category is constant watts
// on the other machines.
bool IsConstantWattsCategory(int button, int machineType) {
    // Any machine type but the treadmill's counts, even a number outside the known types.
    return button == kCategoryFitnessTest && machineType != MACHINE_TREADMILL;
}

}  // namespace

int ModelCount(int machineType)
{
    // Type 3 starts at slot 30 and passes; type 4 would start at slot 40, past the table, and gets
    // 0. Testing only the first slot is enough while the table holds whole blocks of ten.
    if (machineType < 0 || machineType * kModelsPerMachineType >= kModelNameSlots) return 0;
    int count = 0;
    // The count is tested before the name is read, so a full block ends at ten and does not run on
    // into the next type's names or past the table. The loop reads the first character, so an
    // unused slot must be an empty text, not null; names after a gap are not counted.
    while (count < kModelsPerMachineType && g_modelNames[machineType * kModelsPerMachineType + count][0] != L'\0')
        ++count;
    return count;
}

// Row 7's name lacks its closing parenthesis, as the console has always
// shown it.
const std::array<TimeZoneEntry, kTimeZoneCount> g_timeZones = {{
    Zone(-11, L"Midway Island, Samoa\t"),
    Zone(-10, L"Hawaii\t"),
    Zone(-9, L"Alaska\t"),
    Zone(-8, L"Pacific Time (US and Canada); Tijuana\t"),
    Zone(-7, L"Mountain Time (US and Canada)\t"),
    Zone(-7, L"Chihuahua, La Paz, Mazatlan\t"),
    Zone(-7, L"Arizona\t"),
    Zone(-6, L"Central Time (US and Canada\t"),
    Zone(-6, L"Saskatchewan\t"),
    Zone(-6, L"Guadalajara, Mexico City, Monterrey\t"),
    Zone(-6, L"Central America\t"),
    Zone(-5, L"Eastern Time (US and Canada)\t"),
    Zone(-5, L"Indiana (East)\t"),
    Zone(-5, L"Bogota, Lima, Quito\t"),
    Zone(-4, L"Atlantic Time (Canada)\t"),
    Zone(-4, L"Caracas, La Paz\t"),
    Zone(-4, L"Santiago\t"),
    Zone(-3.5, L"Newfoundland and Labrador\t"),
    Zone(-3, L"Brasilia\t"),
    Zone(-3, L"Buenos Aires, Georgetown\t"),
    Zone(-3, L"Greenland\t"),
    Zone(-2, L"Mid-Atlantic\t"),
    Zone(-1, L"Azores\t"),
    Zone(-1, L"Cape Verde Islands\t"),
    Zone(0, L"Greenwich Mean Time: Dublin, Edinburgh, Lisbon, London\t"),
    Zone(0, L"Casablanca, Monrovia\t"),
    Zone(1, L"Belgrade, Bratislava, Budapest, Ljubljana, Prague\t"),
    Zone(1, L"Sarajevo, Skopje, Warsaw, Zagreb\t"),
    Zone(1, L"Brussels, Copenhagen, Madrid, Paris\t"),
    Zone(1, L"Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\t"),
    Zone(1, L"West Central Africa\t"),
    Zone(2, L"Bucharest\t"),
    Zone(2, L"Cairo\t"),
    Zone(2, L"Helsinki, Kiev, Riga, Sofia, Tallinn, Vilnius\t"),
    Zone(2, L"Athens, Istanbul, Minsk\t"),
    Zone(2, L"Jerusalem\t"),
    Zone(2, L"Harare, Pretoria\t"),
    Zone(3, L"Moscow, St. Petersburg, Volgograd\t"),
    Zone(3, L"Kuwait, Riyadh\t"),
    Zone(3, L"Nairobi\t"),
    Zone(3, L"Baghdad\t"),
    Zone(3.5, L"Tehran\t"),
    Zone(4, L"Abu Dhabi, Muscat\t"),
    Zone(4, L"Baku, Tbilisi, Yerevan\t"),
    Zone(4.5, L"Kabul\t"),
    Zone(5, L"Ekaterinburg\t"),
    Zone(5, L"Islamabad, Karachi, Tashkent\t"),
    Zone(5.5, L"Chennai, Kolkata, Mumbai, New Delhi\t"),
    Zone(5.75, L"Kathmandu\t"),
    Zone(6, L"Astana, Dhaka\t"),
    Zone(6, L"Sri Jayawardenepura\t"),
    Zone(6, L"Almaty, Novosibirsk\t"),
    Zone(6.5, L"Yangon Rangoon\t"),
    Zone(7, L"Bangkok, Hanoi, Jakarta\t"),
    Zone(7, L"Krasnoyarsk\t"),
    Zone(8, L"Beijing, Chongqing, Hong Kong SAR, Urumqi\t"),
    Zone(8, L"Kuala Lumpur, Singapore\t"),
    Zone(8, L"Taipei\t"),
    Zone(8, L"Perth\t"),
    Zone(8, L"Irkutsk, Ulaanbaatar\t"),
    Zone(9, L"Seoul\t"),
    Zone(9, L"Osaka, Sapporo, Tokyo\t"),
    Zone(9, L"Yakutsk\t"),
    Zone(9.5, L"Darwin\t"),
    Zone(9.5, L"Adelaide\t"),
    Zone(10, L"Canberra, Melbourne, Sydney\t"),
    Zone(10, L"Brisbane\t"),
    Zone(10, L"Hobart\t"),
    Zone(10, L"Vladivostok\t"),
    Zone(10, L"Guam, Port Moresby\t"),
    Zone(11, L"Magadan, Solomon Islands, New Caledonia\t"),
    Zone(12, L"Fiji Islands, Kamchatka, Marshall Islands\t"),
    Zone(12, L"Auckland, Wellington\t"),
    Zone(13, L"Nuku'alofa\t"),
}};

const TimeZoneEntry& TimeZoneRow(int number)
{
    // The number is a row, not an offset: 24 is Greenwich Mean Time, while 74 or -1 gives row 0,
    // Midway Island at -11 hours. The reference points into the constant table, so it stays valid.
    return g_timeZones[number >= 0 && number < kTimeZoneCount ? number : 0];
}

// Positions 0, 11, 22 and 31 are the close, backspace, Done and space keys;
// the digits' "&&" draws as one ampersand.
const std::array<std::array<const wchar_t*, kKeyboardCaptionCount>, kKeyboardLayoutCount> g_keyboardLayouts = {{
    {L"", L"q", L"w", L"e", L"r", L"t", L"y", L"u", L"i", L"o", L"p", L"",
     L"a/A", L"a", L"s", L"d", L"f", L"g", L"h", L"j", L"k", L"l", L"",
     L"123", L"z", L"x", L"c", L"v", L"b", L"n", L"m", L""},
    {L"", L"Q", L"W", L"E", L"R", L"T", L"Y", L"U", L"I", L"O", L"P", L"",
     L"a/A", L"A", L"S", L"D", L"F", L"G", L"H", L"J", L"K", L"L", L"",
     L"123", L"Z", L"X", L"C", L"V", L"B", L"N", L"M", L""},
    {L"", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"0", L"",
     L"#+=", L"-", L"/", L":", L";", L"(", L")", L"$", L"&&", L"", L"",
     L"ABC", L"@", L"\"", L".", L",", L"?", L"!", L"'", L""},
    {L"", L"[", L"]", L"{", L"}", L"#", L"%", L"^", L"*", L"+", L"=", L"",
     L"123", L"_", L"\\", L"|", L"~", L"<", L">", L"\u20AC", L"\u00A3", L"", L"",
     L"ABC", L"\u00A5", L"\u2022", L".", L",", L"?", L"!", L"'", L""},
}};

// For the digits the position equals the digit, 0 first; the two entry pads below start with 1
// instead.
const std::array<const wchar_t*, kRemoteKeyLabelCount> g_remoteKeyLabels = {
    L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L".", L"CH+", L"ON", L"V-", L"M", L"V+", L"OFF", L"CH-",
};

// AM/PM at position 3 and the empty caption at 7 push the later digits back: 4 is at position 4
// here but at 3 on the numeric pad, and 0 is at 11 instead of 10.
const std::array<const wchar_t*, kEntryKeyLabelCount> g_timeKeyLabels = {
    L"1", L"2", L"3", L"AM/PM", L"4", L"5", L"6", L"", L"7", L"8", L"9", L"0",
};

// The twelfth key carries one blank, not an empty caption.
const std::array<const wchar_t*, kEntryKeyLabelCount> g_numericKeyLabels = {
    L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L".", L"0", L" ",
};

// Pair 2 is the treadmill's until the page asks the machine type: static
// initialisation reads no setting.
const std::array<int, 2 * kProgramCategoryCount> g_programCategoryStrings = {
    5, 93, 12, 19, 15, 20, 7, 74, 99, 88, 92, 103,
};

// Button 4 reads entries 8 and 9 and gives (99, 88). Button 2 gives (15, 20) on the treadmill and
// (269, 292) elsewhere.
ProgramCategoryText ProgramCategoryPair(int button, int machineType)
{
    button = CategoryButton(button);
    if (IsConstantWattsCategory(button, machineType)) return kConstantWattsCategory;
    // The button is already 0 to 5 here, so the highest index read is 11, the table's last.
    return {g_programCategoryStrings[std::size_t(2 * button)], g_programCategoryStrings[std::size_t(2 * button + 1)]};
}

int ProgramCategoryCaption(int button, int machineType) {
    // Must range the button exactly as ProgramCategoryPair does, or a caption could stand beside
    // another category's title: button 7 gives pair 0 there and caption 5 here.
    button = CategoryButton(button);
    return IsConstantWattsCategory(button, machineType) ? kConstantWattsCaption : kCategoryCaptions[button];
}

// A plain array with no fallback row: whoever indexes it must keep the machine type within 0 to 3.
const std::array<int, kMachineTypeCount> g_machineTypeCaptionIds = {16, 195, 81, 572};
