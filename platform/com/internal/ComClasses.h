// The classes CoCreateInstance can make, registered by the libraries that
// implement them (a static ComClassRegistration in each).
#pragma once

#include "com/Unknown.h"

namespace plat {

// Makes an object and hands out `iid` of it (S_OK), or fails with *object null.
typedef HRESULT (*ComClassFactory)(REFIID iid, void** object);

void RegisterComClass(const CLSID& clsid, ComClassFactory create);

struct ComClassRegistration {
    ComClassRegistration(const CLSID& clsid, ComClassFactory create) { RegisterComClass(clsid, create); }
};

}  // namespace plat
