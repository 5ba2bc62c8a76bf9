// Shared by the text sources: the classic "C" locale as an object, for the C
// library calls that would otherwise read the process locale.
#pragma once

#include <locale.h>

namespace plat {

locale_t ClassicLocale();

}  // namespace plat
