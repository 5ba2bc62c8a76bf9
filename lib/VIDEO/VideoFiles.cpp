// The player record, the streaming thread priorities, the folder and the
// file list, and what the library undoes when it is unloaded.
#include "VideoPlayer.h"

#include "core/Debug.h"
#include "core/Registry.h"

using namespace video;

namespace {

const wchar_t kPriorityKey[] = L"SOFTWARE\\Microsoft\\DirectShow\\ThreadPriority";

struct Priority {
    const wchar_t* name;
    DWORD value;
    const wchar_t* failure;
};
const Priority kPriorities[] = {
    {L"Highest", 249, L"Error setting Direct Show Highest Thread priority\n"},
    {L"AboveNormal", 250, L"Error setting Direct Show Above Normal Thread priority\n"},
    {L"Normal", 251, L"Error setting Direct Show Normal Thread priority\n"},
    {L"BelowNormal", 252, L"Error setting Direct Show Below Normal Thread priority\n"},
    {L"Video", 248, L"Error setting Direct Show Video Thread priority\n"},
    {L"AsyncVideoRenderer", 248, L"Error setting Direct Show Async Video Thread priority\n"},
};

const wchar_t* const kVideoExtensions[] = {L"AVI", L"WMV", L"MPG",  L"MP4", L"RMVB", L"TS",  L"M2TS", L"TP",
                                           L"MOV", L"VOB", L"MKV",  L"3GP", L"3GA",  L"ASF", L"DIVX", L"TRP",
                                           L"FLV", L"RM",  L"MPEG", L"DAT", L"M4V",  L"M2V"};

}  // namespace

namespace video {

Player& ThePlayer() {
    // Built at first use, destroyed when the library is unloaded.
    static Player player;
    return player;
}

Player::~Player() {
    graph.reset();
    if (prioritiesWritten) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPriorityKey);
}

void VideoLibraryUnload() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    p.graph.reset();
    p.folder.Reset();
    p.files.Clear();
    // Only a process that wrote the key deletes it: a test's device root may
    // be gone by the time the process ends.
    if (p.prioritiesWritten) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPriorityKey);
    // Back to the record of a freshly loaded library.
    p.state = PLAY_STATUE_CLOSED;
    p.windowRect = RECT{};
    p.audioInfo[0] = p.audioInfo[1] = p.audioInfo[2] = p.audioInfo[3] = 0;
    p.videoInfo[0] = p.videoInfo[1] = 0;
    p.nominalSpeed = 0.0;
    p.prioritiesWritten = false;
    p.events = false;
    p.rate = 1.0;
    p.placement = plat::media::VideoPlacement{};
    p.firstReading = true;
    p.lastPosition = 0.0;
    p.lastTick = 0;
    p.captions = false;
    p.audioStreamCount = p.selectedAudioStream = 0;
    p.lastRenderError = S_OK;
    p.running = false;
    p.resumeVolume = 0;
}

}  // namespace video

extern "C" int VIDEO_Open() {
    // The console opens the library at start-up and may play no video for
    // the whole session: the media framework and its decoders load when a
    // video is first wanted (a course chosen, or the first file's graph).
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPriorityKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, &disposition) != ERROR_SUCCESS)
        return 0;
    p.prioritiesWritten = true;
    for (const Priority& priority : kPriorities)
        if (RegSetValueExW(key, priority.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&priority.value),
                           sizeof(DWORD)) != ERROR_SUCCESS)
            OutputDebugStringW(priority.failure);
    RegCloseKey(key);
    return 0;
}

extern "C" int VIDEO_SetPath(const wchar_t* folder) {
    if (!folder) return 1;
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    p.folder = folder;
    return 0;
}

extern "C" int VIDEO_UpdateFileList() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.files.Update(p.folder, kVideoExtensions, sizeof kVideoExtensions / sizeof kVideoExtensions[0]) ? 0 : 1;
}

extern "C" DWORD VIDEO_GetFileCount() {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.files.GetCount();
}

extern "C" const wchar_t* VIDEO_GetFileName(int index) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.files.GetName((DWORD)index);
}
