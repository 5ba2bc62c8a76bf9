// CoCreateInstance over the classes the layer's libraries register.
#include "com/internal/ComClasses.h"

#include <mutex>
#include <vector>

namespace plat {
namespace {

struct ComClass {
    CLSID clsid;
    ComClassFactory create;
};

struct ClassTable {
    std::mutex mutex;
    std::vector<ComClass> classes;
};

ClassTable& Classes() {
    // Allocated and not deleted, so the table also stays usable while static objects are destroyed
    // at exit.
    static auto* table = new ClassTable;  // registrations run in static initialisers of any order
    return *table;
}

}  // namespace

void RegisterComClass(const CLSID& clsid, ComClassFactory create) {
    ClassTable& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Duplicates are not checked. The lookup runs through the whole list, so the class registered
    // last under a CLSID wins.
    t.classes.push_back(ComClass{clsid, create});
}

}  // namespace plat

using namespace plat;

extern "C" HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    ComClassFactory create = nullptr;
    {
        ClassTable& t = Classes();
        std::lock_guard<std::mutex> lock(t.mutex);
        for (const ComClass& c : t.classes)
            if (c.clsid == clsid) create = c.create;
    }
    // Called after the lock is released, so a factory can itself create or register classes; the
    // mutex is not recursive and would otherwise block it.
    return create ? create(iid, object) : REGDB_E_CLASSNOTREG;
}
