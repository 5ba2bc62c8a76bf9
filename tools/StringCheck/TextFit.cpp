// TextFit: measures every string of the table of text boxes in its text
// style against its box, on both screens, and lists per language the ones
// that do not fit.
//
//   TextFit [--strings DIR] [--boxes FILE] [--language CODE]...
//
// DIR holds the VelmoraStrings_xx folders (default: the tree's
// ui/VelmoraGUI), FILE the table (default: text_boxes.txt beside this
// tool). Exit status 0 when everything fits, 1 when something does not,
// 2 when the input cannot be read.
#include "StringCheck.h"

#include <cstdio>

using namespace stringcheck;

namespace {

// Inputs flow one way: the options fill `Inputs`, `LoadInputs` turns them into languages and table
// rows, and each language's strings are then measured per screen, row, style and id. Overflow
// lines gather in a list that is printed under the language's summary once both screens are done.
// The screen number indexes these names as well as `row.box`, so the two must keep the same order.
const char* const kScreenNames[2] = {"large", "10-inch"};

int Usage() {
    std::fprintf(stderr, "usage: TextFit [--strings DIR] [--boxes FILE] [--language CODE]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Inputs inputs{VELMORA_STRINGS_ROOT, VELMORA_TEXT_BOXES, {}};
    for (int i = 1; i < argc; ++i)
        if (!TakeInputOption(argc, argv, &i, &inputs)) return Usage();
    std::vector<BoxRow> rows;
    if (!LoadInputs("TextFit", &inputs, &rows)) return 2;
    std::vector<std::string> errors;

    // Only ever rises: an overflow turns 0 into 1, while a string id absent from a language sets
    // 2, which a later overflow does not lower. The run still goes on to measure the rest.
    int status = 0;
    for (const Language* language : inputs.languages) {
        StringTable table;
        if (!LoadStrings(inputs.stringsDir, *language, &table, &errors)) {
            for (const std::string& e : errors) std::fprintf(stderr, "TextFit: %s\n", e.c_str());
            return 2;
        }
        std::vector<std::string> overflows;
        // Counts measurements, not distinct strings: one id in a row with two styles and a box on
        // both screens adds 4.
        int checked = 0;
        for (int screen = 0; screen < 2; ++screen) {
            // `MeasureInBox` is given the language but no screen, so the screen has to be selected
            // here before anything is measured.
            UseScreenAndLanguage(screen, language->number);
            for (const BoxRow& row : rows) {
                const Box& box = row.box[screen];
                if (box.kind == Box::None || !RowApplies(row, language->number)) continue;
                for (int style : row.styles) {
                    // A row's captions: each one's width, checked in pairs after.
                    struct Neighbour {
                        int width;
                        std::wstring text;
                        uint32_t id;
                    };
                    // Starts empty for each style, so captions of different rows, styles or
                    // screens are never paired.
                    std::vector<Neighbour> previous;
                    for (uint32_t id : row.ids) {
                        auto found = table.find(id);
                        if (found == table.end()) {
                            // Reported under the row's first style only, so a row with three
                            // styles does not print the same gap three times per screen.
                            if (style == row.styles.front())
                                std::fprintf(stderr, "TextFit: %s has no string %u (table line %d)\n",
                                             language->code, id, row.line);
                            status = 2;
                            // The captions on either side of a gap are not neighbours; without
                            // this, the next one would be checked against the one before the
                            // missing id.
                            previous.clear();
                            continue;
                        }
                        std::wstring shown = found->second + row.appended;
                        ++checked;
                        Measured m = MeasureInBox(shown, style, box, language->number);
                        // Holds only the numbers and names; the text is appended as a
                        // `std::string`, so a long one is not cut off.
                        char head[200];
                        if (box.kind == Box::Row) {
                            // Here `box.width` is the distance between the centres of two
                            // captions, so a width is judged only together with the caption before
                            // it, and `m.fits` is not consulted.
                            bool fits = previous.empty() || NeighboursFit(previous.back().width, m.width, box);
                            if (!previous.empty() && !fits) {
                                std::snprintf(head, sizeof head,
                                              "  %-7s ids %u+%u style %-2d %d + %d px wide, centres %d apart",
                                              kScreenNames[screen], previous.back().id, id, style, previous.back().width, m.width,
                                              box.width);
                                overflows.push_back(std::string(head) + ": \"" + ToUtf8(previous.back().text) +
                                                    "\" \"" + ToUtf8(shown) + "\"" +
                                                    (row.where.empty() ? "" : "  (" + row.where + ")"));
                            }
                            // Kept even when the pair overflowed: captions A, B, C are checked as
                            // A+B and then B+C.
                            previous.push_back(Neighbour{m.width, shown, id});
                            continue;
                        }
                        if (m.fits) continue;
                        if (box.kind == Box::Line)
                            std::snprintf(head, sizeof head, "  %-7s id %-4u style %-2d %4d px wide, box %d",
                                          kScreenNames[screen], id, style, m.width, box.width);
                        else
                            std::snprintf(head, sizeof head, "  %-7s id %-4u style %-2d %4d x %d px, box %d x %d",
                                          kScreenNames[screen], id, style, m.width, m.height, box.width, box.height);
                        std::string line = std::string(head) + ": \"" + ToUtf8(shown) + "\"";
                        // Keeps a text with line feeds on one line of the report.
                        for (char& c : line)
                            if (c == '\n') c = '|';
                        if (!row.where.empty()) line += "  (" + row.where + ")";
                        overflows.push_back(line);
                    }
                }
            }
        }
        std::printf("%s (%s): %zu of %d texts do not fit\n", language->name, language->code, overflows.size(), checked);
        for (const std::string& line : overflows) std::printf("%s\n", line.c_str());
        if (!overflows.empty() && status == 0) status = 1;
    }
    return status;
}
