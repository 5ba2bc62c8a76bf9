// Stream devices: names such as "I2C1:" that CreateFileW opens as drivers.
//
// A platform library that stands in for a driver registers an opener under
// the device's name (matched without regard to case). CreateFileW hands the
// opener the caller's access, share mode and disposition and puts the object
// it returns in the handle table; the library's own calls (DeviceIoControl)
// find the object again with HandleGetAs. An opener that fails returns null
// and sets the last error.
#pragma once

#include "core/internal/Kernel.h"

#include <functional>
#include <memory>
#include <string>

namespace plat {

// A device object whose driver takes control codes (DeviceIoControl).
class StreamDeviceObject : public KernelObject {
public:
    // As DeviceIoControl: the result, *returned the bytes the driver reports;
    // on failure the driver sets the last error.
    virtual BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) = 0;
};

using StreamDeviceOpener =
    std::function<std::shared_ptr<KernelObject>(DWORD access, DWORD shareMode, DWORD disposition)>;

// An empty opener removes the device.
void RegisterStreamDevice(const std::wstring& name, StreamDeviceOpener opener);

// True when `name` has the form of a device name (letters, digits, one final
// ':' and no separator). Sets `object` (null with the last error on failure).
bool OpenStreamDevice(const wchar_t* name, DWORD access, DWORD shareMode, DWORD disposition,
                      std::shared_ptr<KernelObject>& object);

}  // namespace plat
