// The page classes whose operations the main window's handlers call; pages
// not built yet are their placeholders.
#pragma once

#include "placeholders/PlaceholderPages.h"
