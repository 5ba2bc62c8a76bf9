// The registered window classes, for tests: a class a test registers in
// place of a program's own (a procedure that refuses WM_CREATE) is forgotten
// again, so that the tests after it, in any order, register their own.
#pragma once

#include "core/Types.h"

namespace plat {

// Forgets the class of that name (case aside); windows made of it keep it.
// False when none is registered.
bool ForgetWindowClass(LPCWSTR name);

}  // namespace plat
