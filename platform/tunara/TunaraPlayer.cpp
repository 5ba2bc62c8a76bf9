// The player of Tunara and the loop that serves its datagrams.
#include "TunaraPlayer.h"

#include "core/Codec.h"
#include "core/Files.h"
#include "media/internal/SoundOutput.h"

#include <gst/gst.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace tunara {

namespace {

constexpr size_t kDatagramSize = 535;
constexpr size_t kHeaderSize = 13;
const wchar_t* const kAudioExtensions[] = {L".mp3", L".wav", L".ogg", L".wma", L".m4a", L".flac"};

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
    Player(int instance, FILE* out) : _instance(instance), _out(out) {
        _bin = gst_element_factory_make("playbin", nullptr);
        if (!_bin) return;
        GstElement* video = gst_element_factory_make("fakesink", nullptr);
        if (video) g_object_set(_bin, "video-sink", video, nullptr);
        // The media graphs' output: on a machine without a sound device the
        // sound libraries are never started, and the music keeps time silently.
        GstElement* audio = plat::media::MakeAudioSink();
        if (audio) g_object_set(_bin, "audio-sink", audio, nullptr);
        _bus = gst_element_get_bus(_bin);
    }
    ~Player() {
        if (!_bin) return;
        gst_element_set_state(_bin, GST_STATE_NULL);
        gst_object_unref(_bus);
        gst_object_unref(_bin);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    FILE* Out() const { return _out; }
    // Readable while the bus holds messages; -1 without a playbin.
    int BusFd() const {
        if (!_bus) return -1;
        GPollFD fd{};
        gst_bus_get_pollfd(_bus, &fd);
        return fd.fd;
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
        if (_list.empty()) fprintf(_out, "TUNARA%d: no music in [%s]\n", _instance, plat::ToUtf8(_root).c_str());
        else Start(0);
    }
    void Stop() {
        _list.clear();
        if (_bin) gst_element_set_state(_bin, GST_STATE_NULL);
        _source.Close();
    }
    // Takes the bus's messages (the others are dropped, so that its
    // descriptor goes quiet) and moves on at the end of a file.
    void TakeBusMessages() {
        if (!_bus) return;
        while (GstMessage* m = gst_bus_pop_filtered(_bus, (GstMessageType)(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
            if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) fprintf(_out, "TUNARA%d: cannot play the file\n", _instance);
            gst_message_unref(m);
            const size_t next = _current + 1;
            if (next < _list.size()) Start(next);
            else if (_repeat && !_list.empty()) Start(0);
            else gst_element_set_state(_bin, GST_STATE_NULL);
        }
        fflush(_out);
    }

private:
    void Start(size_t index) {
        if (!_bin || index >= _list.size()) return;
        _current = index;
        gst_element_set_state(_bin, GST_STATE_NULL);
        _source.Close();
        // Opened once, by the layer's open (a regular file only, never
        // waiting on a pipe), and named to the playbin by its descriptor's
        // link: the playbin reaches the file this open holds, whatever its
        // name has become since, and never opens the name itself.
        _source.fd = PlatformFile_OpenForReading(_list[index]);
        if (_source.fd < 0) {
            fprintf(_out, "TUNARA%d: no file [%s]\n", _instance, plat::ToUtf8(_list[index]).c_str());
            return;
        }
        gchar* uri = gst_filename_to_uri(("/proc/self/fd/" + std::to_string(_source.fd)).c_str(), nullptr);
        g_object_set(_bin, "uri", uri, "volume", _volume, nullptr);
        g_free(uri);
        gst_element_set_state(_bin, GST_STATE_PLAYING);
    }

    // The file played, held open until the next one starts or playing stops
    // (after the playbin has let go of it).
    struct SourceFile {
        int fd = -1;
        ~SourceFile() { Close(); }
        void Close() {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    };

    int _instance;
    FILE* _out;
    GstElement* _bin = nullptr;
    GstBus* _bus = nullptr;
    std::wstring _root;
    std::vector<std::wstring> _list;
    size_t _current = 0;
    bool _repeat = false;
    double _volume = 1.0;
    SourceFile _source;
};

uint32_t U32(const unsigned char* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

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
    FILE* out = player.Out();
    if (size < kHeaderSize) return;
    const uint32_t command = U32(d), length = U32(d + 9);
    const size_t payload = std::min<size_t>(length, size - kHeaderSize);
    const std::wstring path = PathPayload(d + kHeaderSize, std::min(size - kHeaderSize, payload + 2));
    switch (command) {
    case 0:
        if (payload == 0) {
            fprintf(out, "TUNARA%d: play music\n", instance);
            player.PlayMusic();
        } else {
            fprintf(out, "TUNARA%d: play [%s]\n", instance, plat::ToUtf8(path).c_str());
            player.PlayFile(path);
        }
        break;
    case 3:
        fprintf(out, "TUNARA%d: stop\n", instance);
        player.Stop();
        break;
    case 4:
        fprintf(out, "TUNARA%d: folder [%s]\n", instance, plat::ToUtf8(path).c_str());
        player.SetRoot(path);
        break;
    case 5:
        if (payload >= 4) {
            fprintf(out, "TUNARA%d: volume %u\n", instance, U32(d + kHeaderSize));
            player.SetVolume(U32(d + kHeaderSize));
        }
        break;
    default: fprintf(out, "TUNARA%d: command %u ignored\n", instance, command); break;
    }
    fflush(out);
}

}  // namespace

void Serve(int instance, int sock, int quit, FILE* out) {
    Player player(instance, out);
    const int bus = player.BusFd();
    unsigned char buffer[kDatagramSize + 64];
    for (;;) {
        pollfd fds[] = {{quit, POLLIN, 0}, {sock, POLLIN, 0}, {bus, POLLIN, 0}};
        if (poll(fds, bus >= 0 ? 3 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            fprintf(out, "TUNARA%d: cannot wait for datagrams\n", instance);
            return;
        }
        if (fds[0].revents) return;
        if (fds[1].revents & POLLIN) {
            const ssize_t got = recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) Handle(player, instance, buffer, (size_t)got);
        }
        if (fds[2].revents & POLLIN) player.TakeBusMessages();
    }
}

}  // namespace tunara
