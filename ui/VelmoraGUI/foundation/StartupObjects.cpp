// The foundation's objects that exist before the program's entry point, in
// the order they come into being (and go, in reverse, at exit): the screen
// capture surface, the image cache, the text-element registry and the 90
// text styles. One file fixes that order, which C++ leaves open between files.
// The static tables (layout/StaticTables.cpp) follow them in the start-up
// order; they are constant-initialised, so they exist before anything runs
// and have nothing to build or undo.
//
// Nothing here starts a thread: the program's memory monitor is its own, so
// that test programs linking this library run nothing before main. Objects of
// static storage elsewhere that touch the registry or the styles are made on
// first use, so they go before these do.
#include "Image.h"
#include "MemoryDC.h"
#include "TextElement.h"
#include "TextStyle.h"

// 1368 x 768 on every screen; never released.
CMemoryDC g_screenCapture(1368, 768);
std::map<int, CImage*> g_imageCache;
std::vector<CTextElement*> g_textElements;
CTextStyle g_textStyles[kTextStyleCount];
