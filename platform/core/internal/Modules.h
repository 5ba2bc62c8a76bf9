// Extending LoadLibraryW, for the layer's own libraries.
//
// A built-in module is a library the layer provides itself (the core
// library's "coredll.dll", later the wireless configuration library):
// LoadLibraryW finds it by file name, whatever the folder and the case, and
// GetProcAddressW gives the layer's own functions. Other platform libraries
// register theirs with a static BuiltinModuleRegistration.
//
// A module loader claims module files before they are opened as shared
// libraries (resource-only modules): it is given the host path of an existing
// file and returns its module object, or null to pass.
#pragma once

#include "core/internal/Kernel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// A loaded module. The object behind an HMODULE (HandleGetAs<ModuleObject>).
class ModuleObject : public KernelObject {
public:
    // The address of an export, or null.
    virtual void* FindExport(const std::string& name) = 0;
    // The device path ("\Nand Flash\x.dll"), or for the program outside the
    // device root its host path.
    const std::wstring& FileName() const { return _fileName; }
    void SetFileName(std::wstring fileName) { _fileName = std::move(fileName); }

private:
    std::wstring _fileName;
};

struct ModuleExport {
    const char* name;
    void* address;
};

void RegisterBuiltinModule(const std::wstring& fileName, std::vector<ModuleExport> exports);

struct BuiltinModuleRegistration {
    BuiltinModuleRegistration(const wchar_t* fileName, std::vector<ModuleExport> exports) {
        RegisterBuiltinModule(fileName, std::move(exports));
    }
};

using ModuleLoader = std::function<std::shared_ptr<ModuleObject>(const std::string& hostPath)>;
void RegisterModuleLoader(ModuleLoader loader);

// The device path of a host file inside the device root ("\Nand Flash\x.exe",
// each folder as it is on disk); false for a file outside the root.
bool HostToDevicePath(const std::string& hostPath, std::wstring& devicePath);

// The host path of a module file as LoadLibraryW looks for it: a device path
// as given; a bare name in the program's folder (when the program lies in the
// device root), "\windows" and the root. False when no such file exists.
bool FindModuleFile(const std::wstring& name, std::string& hostPath);

}  // namespace plat
