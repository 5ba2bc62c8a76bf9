// What the gallery's playgrounds share: their options (--size WxH,
// --language en|de|ja; the display's own are parsed by the layer) and the
// console's set-up of the main window at start-up in that language.
#pragma once

#include <string>

class CBaseWnd;
class CWnd;

struct PlaygroundOptions {
    int width = 1368, height = 768;
    int language = 0;
};

// Every argument but `mode` (the playground's own flag) and `extra` (one
// more flag that takes a value, or null) must be an option above.
bool ParsePlaygroundOptions(int argc, char** argv, const char* mode, const char* extra, PlaygroundOptions* options);
// The image library of the size, the language's texts and styles, the
// layout metrics and the back buffer; false without the image library.
bool SetUpPlaygroundConsole(const PlaygroundOptions& options);
void TearDownPlaygroundConsole();
// The main window of the options' size and `page` over all of it on the
// menu background, shown.
void OpenPlaygroundPage(const PlaygroundOptions& options, CWnd* main, CBaseWnd* page);

struct PlaygroundProgram {
    const char* mode;   // "--interactive-keypad"
    const char* extra;  // one more option with a value ("--device-root"), or null
    const char* title;  // the display window's
    const char* usage;  // the options after the mode, for the usage line
    void (*run)(const PlaygroundOptions& options);
};
// Parses the options, sets up the screen, the console and the display, runs
// the playground until its window closes and tears them down again; the
// program's exit status (2 for wrong options).
int RunPlaygroundProgram(int argc, char** argv, const PlaygroundProgram& program);
