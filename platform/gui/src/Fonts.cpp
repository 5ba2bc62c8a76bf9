// Font handles and font files.
#include "FontEngine.h"
#include "core/internal/DevicePath.h"

using namespace plat;

extern "C" HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<GdiLogFont>(*font);
    object->_logFont.lfFaceName[LF_FACESIZE - 1] = 0;  // an unterminated name is cut, not overrun
    std::lock_guard<std::mutex> lock(GdiMutex());
    return (HFONT)GdiInsertLocked(object);
}

// Nothing here waits for WM_FONTCHANGE: fonts realised after this call see
// the new faces, whether or not the broadcast is sent.
extern "C" int AddFontResourceW(LPCWSTR fileName) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string hostPath;
    if (!MapDevicePath(fileName, hostPath)) return 0;
    std::lock_guard<std::mutex> lock(GdiMutex());
    int added = AddFontFileLocked(hostPath);
    if (added == 0) SetLastError(ERROR_FILE_NOT_FOUND);
    return added;
}
