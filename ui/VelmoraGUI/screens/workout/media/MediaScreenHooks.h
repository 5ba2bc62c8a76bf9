// What the media screens give the page base (PageWnd.h) for the two shared
// media windows: the main window installs these hooks with
// SetPageMediaHooks before it makes the pages, so that the first page makes
// both windows (the iPod window at mediaWindowRect, the USB window at
// usbMediaWindowRect on the large screen and at mediaWindowRect on the
// 10-inch screen), the last one deletes them, and CPageWnd::ShowMediaList,
// ShowMediaPanel and SetMediaListFlag reach them. GUI thread.
#pragma once

#include "foundation/controls/windows/PageWnd.h"

PageMediaHooks MediaScreenHooks();
