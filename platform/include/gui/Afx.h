// The class library subset: windows with message maps, DCs, strings, points,
// sizes and rectangles. Include this, or the one class's header.
#pragma once

#include "gui/AfxMessageMap.h"
#include "gui/CDC.h"
#include "gui/CPaintDC.h"
#include "gui/CPoint.h"
#include "gui/CRect.h"
#include "gui/CSize.h"
#include "gui/CString.h"
#include "gui/CWnd.h"

// Initialises the class library for the program's module: TRUE when the
// window system is ready. The arguments are those of the program's entry.
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
