// The link to the outside audio players: finding or starting
// "\Nand Flash\Tunara.exe" and sending it 535-byte datagrams on the local host.
//
//   0  u32 command    4  u8 instance (0 to 2)    5  4 bytes reserved (0)
//   9  u32 payload length    13  payload (522 bytes; the rest zero)
// A path payload is UTF-16LE with a null, at most 260 units with it; its
// length field counts the characters without the null, in bytes.
#include "CQVManager.h"
#include "ScenaraTesting.h"
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/Handles.h"
#include "core/Process.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "gui/Windows.h"
#include "net/Winsock.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 13;
static_assert(kHeaderSize + 522 == kQVDatagramSize);
const wchar_t* const kPlayerClasses[3] = {L"TUNARA0", L"TUNARA1", L"TUNARA2"};
const wchar_t* const kPlayerProgram = L"\\Nand Flash\\Tunara.exe";
constexpr size_t kMaxPathUnits = 259;  // and the null
// A player just started is given this long to make its window before the
// window is looked up.
constexpr DWORD kPlayerStartMs = 1000;

void PutU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

}  // namespace

namespace {

int ClampInstance(int instance) { return instance > 2 ? 2 : instance < 0 ? 0 : instance; }

// The players this process started and that still run. A thread per player
// waits for its end and lets its handle go then, so that the platform reaps
// it (one that ends early, its port taken, leaves no zombie behind), and
// QV_EndPlayers ends those still running. Never freed: a waiting thread may
// outlive the engine at the program's exit.
std::mutex& PlayersLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<HANDLE>& Players() {
    static auto* players = new std::vector<HANDLE>;
    return *players;
}

void ForgetPlayer(HANDLE process) {
    {
        std::lock_guard<std::mutex> lock(PlayersLock());
        std::vector<HANDLE>& players = Players();
        players.erase(std::remove(players.begin(), players.end(), process), players.end());
    }
    CloseHandle(process);
}

DWORD AwaitPlayerEnd(LPVOID process) {
    WaitForSingleObject((HANDLE)process, INFINITE);
    ForgetPlayer((HANDLE)process);
    return 0;
}

bool StartPlayerProcess(int instance) {
    wchar_t commandLine[2] = {(wchar_t)(L'0' + instance), 0};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(kPlayerProgram, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process))
        return false;
    CloseHandle(process.hThread);
    {
        std::lock_guard<std::mutex> lock(PlayersLock());
        Players().push_back(process.hProcess);
    }
    if (HANDLE waiter = CreateThread(nullptr, 0, AwaitPlayerEnd, process.hProcess, 0, nullptr)) CloseHandle(waiter);
    else ForgetPlayer(process.hProcess);
    return true;
}

}  // namespace

void CQVManager::LaunchPlayer(int instance) {
    instance = ClampInstance(instance);
    if (_playerWindows[instance]) return;
    if (HWND window = FindWindowW(kPlayerClasses[instance], nullptr)) {
        _playerWindows[instance] = window;
        return;
    }
    if (StartPlayerProcess(instance)) _playerLaunchTicks[instance] = GetTickCount() | 1;
}

void CQVManager::FindOrStartPlayer(int instance) {
    instance = ClampInstance(instance);
    if (_playerWindows[instance]) return;
    if (HWND window = FindWindowW(kPlayerClasses[instance], nullptr)) {
        _playerWindows[instance] = window;
        return;
    }
    // Launched at start-up: what is left of its start time, then look again.
    if (const DWORD launched = _playerLaunchTicks[instance].exchange(0)) {
        const DWORD elapsed = GetTickCount() - launched;
        if (elapsed < kPlayerStartMs) Sleep(kPlayerStartMs - elapsed);
        if ((_playerWindows[instance] = FindWindowW(kPlayerClasses[instance], nullptr))) return;
    }
    if (StartPlayerProcess(instance)) {
        Sleep(kPlayerStartMs);
        _playerWindows[instance] = FindWindowW(kPlayerClasses[instance], nullptr);
    }
}

namespace {

void Send(CQVManager& m, int instance, uint32_t command, const unsigned char* payload, uint32_t length,
          uint32_t lengthField) {
    instance = ClampInstance(instance);
    m.FindOrStartPlayer(instance);
    std::array<unsigned char, kQVDatagramSize> datagram{};
    PutU32(&datagram[0], command);
    datagram[4] = (unsigned char)instance;
    PutU32(&datagram[9], lengthField);
    if (length) memcpy(&datagram[kHeaderSize], payload, length);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)(m._portBase + instance));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m._socket >= 0)
        sendto(m._socket, datagram.data(), datagram.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

}  // namespace

void CQVManager::SendCommand(int instance, uint32_t command) { Send(*this, instance, command, nullptr, 0, 0); }

void CQVManager::SendPath(int instance, uint32_t command, const std::wstring& path) {
    std::string bytes = plat::ToUtf16LE(path);
    if (bytes.size() > kMaxPathUnits * 2) bytes.resize(kMaxPathUnits * 2);
    const uint32_t lengthField = (uint32_t)bytes.size();
    bytes.append(2, '\0');
    Send(*this, instance, command, reinterpret_cast<const unsigned char*>(bytes.data()), (uint32_t)bytes.size(),
         lengthField);
}

void CQVManager::SendNumber(int instance, uint32_t command, uint32_t value) {
    unsigned char payload[4];
    PutU32(payload, value);
    Send(*this, instance, command, payload, 4, 4);
}

void QV_EndPlayers() {
    std::lock_guard<std::mutex> lock(PlayersLock());
    for (HANDLE process : Players()) TerminateProcess(process, 0);
}

void ScenaraTest_SetPlayerPorts(int base) {
    CQVManager& m = QVManager();
    m._portsMoved = base > 0;
    m._portBase = base > 0 ? base : PlatformPlayerPortBase();
    for (auto& window : m._playerWindows) window = nullptr;
    for (auto& launched : m._playerLaunchTicks) launched = 0;
}
