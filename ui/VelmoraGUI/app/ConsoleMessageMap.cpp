// The main window's message map: one table, with the handlers in the files
// of their concern. A message without an entry gets the default handling.
#include "ConsoleWnd.h"

#include "ConsoleMessages.h"

BEGIN_MESSAGE_MAP(CConsoleWnd, CWnd)
END_MESSAGE_MAP()
