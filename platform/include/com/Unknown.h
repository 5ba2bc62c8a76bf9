// COM objects of the layer: IUnknown and creating objects by class id.
//
// The layer's COM classes (the imaging factory ...) live in the platform's
// COM library and are created with CoCreateInstance in-process; there are no
// apartments (core/Com.h) and no registry of servers. Objects count their
// references atomically, so a reference may be taken and dropped on any
// thread; what an object does is up to its own contract.
#pragma once

#include "core/Com.h"
#include "core/Types.h"

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)

#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

extern "C" {
// Only in-process classes (CLSCTX_INPROC_SERVER in `context`), without
// aggregation (`outer` null: else CLASS_E_NOAGGREGATION). An unknown class
// gives REGDB_E_CLASSNOTREG; an interface the class lacks E_NOINTERFACE.
// *object is null on failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);
}
