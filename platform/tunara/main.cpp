// Tunara: the stand-in for the console platform's outside audio player
// ("\Nand Flash\Tunara.exe"), which the course engine starts and commands.
//
//   Tunara.exe 0|1|2 [--device-root DIR]
//
// Instance n registers the top-level window class "TUNARA<n>" (so that the
// engine finds it with FindWindowW) and takes 535-byte datagrams on
// 127.0.0.1:base+n, base being the device's port base (PlatformPlayerPortBase:
// "<root>/.system/player-ports", else 7557):
//   0  u32 command   4  u8 instance   5  4 reserved   9  u32 payload length   13  payload
// Commands: 0 play (with a path payload: that file once; without: the
// background music, every audio file of the course folder in name order,
// repeated), 3 stop, 4 the course folder (path payload), 5 volume (u32 0 to
// 15). Paths are device paths (UTF-16LE, null-terminated) and stay inside the
// device root. Playback is a GStreamer playbin; without a sound card the
// sound goes to a fake sink that keeps time. Each command is written to
// standard output. The program ends on SIGTERM or SIGINT.
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/Files.h"
#include "core/internal/DevicePath.h"
#include "gui/Windows.h"
#include "net/Winsock.h"

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

constexpr size_t kDatagramSize = 535;
constexpr size_t kHeaderSize = 13;
const wchar_t* const kAudioExtensions[] = {L".mp3", L".wav", L".ogg", L".wma", L".m4a", L".flac"};

std::atomic<bool> g_quit{false};

bool IsAudioName(const std::wstring& name) {
    std::wstring lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return (wchar_t)towlower((wint_t)c); });
    for (const wchar_t* ext : kAudioExtensions) {
        const size_t n = wcslen(ext);
        if (lower.size() > n && lower.compare(lower.size() - n, n, ext) == 0) return true;
    }
    return false;
}

// One instance's player: a playbin, a play list and the volume.
class Player {
public:
    explicit Player(int instance) : _instance(instance) {
        _bin = gst_element_factory_make("playbin", nullptr);
        if (!_bin) return;
        GstElement* video = gst_element_factory_make("fakesink", nullptr);
        if (video) g_object_set(_bin, "video-sink", video, nullptr);
        GstElement* audio = gst_element_factory_make("autoaudiosink", nullptr);
        if (audio) g_object_set(_bin, "audio-sink", audio, nullptr);
    }
    ~Player() {
        if (!_bin) return;
        gst_element_set_state(_bin, GST_STATE_NULL);
        gst_object_unref(_bin);
    }

    void SetRoot(const std::wstring& root) { _root = root; }
    void SetVolume(uint32_t level) {
        _volume = std::min<uint32_t>(level, 15) / 15.0;
        if (_bin) g_object_set(_bin, "volume", _volume, nullptr);
    }
    void PlayFile(const std::wstring& path) {
        _list = {path};
        _repeat = false;
        Start(0);
    }
    void PlayMusic() {
        _list.clear();
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((_root + L"\\*.*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsAudioName(found.cFileName))
                    _list.push_back(_root + L"\\" + found.cFileName);
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
        _repeat = true;
        if (_list.empty()) printf("TUNARA%d: no music in [%s]\n", _instance, plat::ToUtf8(_root).c_str());
        else Start(0);
    }
    void Stop() {
        _list.clear();
        if (_bin) gst_element_set_state(_bin, GST_STATE_NULL);
    }
    // Moves on at the end of a file.
    void Poll() {
        if (!_bin) return;
        GstBus* bus = gst_element_get_bus(_bin);
        while (GstMessage* m = gst_bus_pop_filtered(bus, (GstMessageType)(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
            if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) printf("TUNARA%d: cannot play the file\n", _instance);
            gst_message_unref(m);
            const size_t next = _current + 1;
            if (next < _list.size()) Start(next);
            else if (_repeat && !_list.empty()) Start(0);
            else gst_element_set_state(_bin, GST_STATE_NULL);
        }
        gst_object_unref(bus);
        fflush(stdout);
    }

private:
    void Start(size_t index) {
        if (!_bin || index >= _list.size()) return;
        _current = index;
        std::string host;
        gst_element_set_state(_bin, GST_STATE_NULL);
        if (!plat::MapDevicePath(_list[index], host) || access(host.c_str(), R_OK) != 0) {
            printf("TUNARA%d: no file [%s]\n", _instance, plat::ToUtf8(_list[index]).c_str());
            return;
        }
        gchar* uri = gst_filename_to_uri(host.c_str(), nullptr);
        g_object_set(_bin, "uri", uri, "volume", _volume, nullptr);
        g_free(uri);
        gst_element_set_state(_bin, GST_STATE_PLAYING);
    }

    int _instance;
    GstElement* _bin = nullptr;
    std::wstring _root;
    std::vector<std::wstring> _list;
    size_t _current = 0;
    bool _repeat = false;
    double _volume = 1.0;
};

uint32_t U32(const unsigned char* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

// The path payload: UTF-16LE up to its null, within the payload's bytes.
std::wstring PathPayload(const unsigned char* payload, size_t bytes) {
    std::string raw(reinterpret_cast<const char*>(payload), bytes & ~(size_t)1);
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        if (raw[i] == 0 && raw[i + 1] == 0) {
            raw.resize(i);
            break;
        }
    return plat::FromUtf16LE(raw);
}

void Handle(Player& player, int instance, const unsigned char* d, size_t size) {
    if (size < kHeaderSize) return;
    const uint32_t command = U32(d), length = U32(d + 9);
    const size_t payload = std::min<size_t>(length, size - kHeaderSize);
    const std::wstring path = PathPayload(d + kHeaderSize, std::min(size - kHeaderSize, payload + 2));
    switch (command) {
    case 0:
        if (payload == 0) {
            printf("TUNARA%d: play music\n", instance);
            player.PlayMusic();
        } else {
            printf("TUNARA%d: play [%s]\n", instance, plat::ToUtf8(path).c_str());
            player.PlayFile(path);
        }
        break;
    case 3:
        printf("TUNARA%d: stop\n", instance);
        player.Stop();
        break;
    case 4:
        printf("TUNARA%d: folder [%s]\n", instance, plat::ToUtf8(path).c_str());
        player.SetRoot(path);
        break;
    case 5:
        if (payload >= 4) {
            printf("TUNARA%d: volume %u\n", instance, U32(d + kHeaderSize));
            player.SetVolume(U32(d + kHeaderSize));
        }
        break;
    default: printf("TUNARA%d: command %u ignored\n", instance, command); break;
    }
    fflush(stdout);
}

void Serve(int instance, int sock) {
    Player player(instance);
    unsigned char buffer[kDatagramSize + 64];
    while (!g_quit) {
        pollfd p{sock, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            const ssize_t got = recv(sock, buffer, sizeof buffer, 0);
            if (got > 0) Handle(player, instance, buffer, (size_t)got);
        }
        player.Poll();
    }
}

}  // namespace

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    if (argc < 2 || argv[1][0] < '0' || argv[1][0] > '2' || argv[1][1]) {
        fprintf(stderr, "usage: Tunara.exe 0|1|2 [--device-root DIR]\n");
        return 2;
    }
    const int instance = argv[1][0] - '0';
    const int port = PlatformPlayerPortBase() + instance;
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sock < 0 || bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        fprintf(stderr, "TUNARA%d: port %d is taken\n", instance, port);
        return 1;
    }
    // The window only has to exist for FindWindowW; it is never shown.
    const std::wstring className = L"TUNARA" + std::to_wstring(instance);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = className.c_str();
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, className.c_str(), L"Tunara", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                  nullptr);
    ShowWindow(window, SW_HIDE);
    // GStreamer's start can take most of a second; datagrams wait in the
    // socket meanwhile, and the window already tells the engine it is here.
    gst_init(nullptr, nullptr);
    std::signal(SIGTERM, [](int) { g_quit = true; });
    std::signal(SIGINT, [](int) { g_quit = true; });
    printf("TUNARA%d: ready on port %d\n", instance, port);
    fflush(stdout);
    Serve(instance, sock);
    DestroyWindow(window);
    close(sock);
    return 0;
}
