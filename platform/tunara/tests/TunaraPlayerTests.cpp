// The player's loop sleeps without a period: each test only goes on when
// the loop woke for what the test did (a datagram, the bus's message, the
// quit), so a source the loop does not wait on leaves the test hanging.
#include "PipeReaders.h"
#include "TestSupport.h"
#include "TunaraPlayer.h"
#include "core/Codec.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr size_t kDatagramSize = 535;

std::string Datagram(uint32_t command, const std::string& payload) {
    std::string d(kDatagramSize, '\0');
    for (int i = 0; i < 4; ++i) {
        d[i] = (char)(command >> (8 * i));
        d[9 + i] = (char)(payload.size() >> (8 * i));
    }
    d.replace(13, payload.size(), payload);
    return d;
}

class TunaraLoop : public ::testing::Test {
protected:
    void SetUp() override {
        gst_init(nullptr, nullptr);
        _sock = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(_sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof _address;
        getsockname(_sock, reinterpret_cast<sockaddr*>(&_address), &length);
        ASSERT_EQ(pipe(_quit), 0);
        ASSERT_EQ(pipe(_lines), 0);
        _out = fdopen(_lines[1], "w");
        _loop = std::thread([this] { tunara::Serve(0, _sock, _quit[0], _out); });
    }
    void TearDown() override {
        if (_loop.joinable()) {
            Quit();
            _loop.join();
        }
        fclose(_out);
        for (int fd : {_sock, _quit[0], _quit[1], _lines[0]}) close(fd);
    }

    void Send(const std::string& datagram) {
        sendto(_sock, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&_address), sizeof _address);
    }
    void Quit() { (void)!write(_quit[1], "q", 1); }
    // The loop's next line, read as it writes it.
    std::string NextLine() {
        std::string line;
        char c;
        while (read(_lines[0], &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    testsupport::TempDeviceRoot _root;
    int _sock = -1, _quit[2] = {-1, -1}, _lines[2] = {-1, -1};
    FILE* _out = nullptr;
    sockaddr_in _address{};
    std::thread _loop;
};

TEST_F(TunaraLoop, WakesForEachDatagramAndForTheQuit) {
    Send(Datagram(5, std::string("\x07\0\0\0", 4)));
    EXPECT_EQ(NextLine(), "TUNARA0: volume 7");
    Send(Datagram(3, ""));
    EXPECT_EQ(NextLine(), "TUNARA0: stop");
    Quit();
    _loop.join();
}

// A file that cannot be played is told of by the playbin's bus only, after
// its datagram has been handled.
TEST_F(TunaraLoop, WakesForThePlaybinsMessage) {
    _root.WriteHostFile("Nand Flash/noise.wav", std::string(4096, 'x'));
    const std::string path = plat::ToUtf16LE(L"\\Nand Flash\\noise.wav");
    Send(Datagram(0, path));
    EXPECT_EQ(NextLine(), "TUNARA0: play [\\Nand Flash\\noise.wav]");
    EXPECT_EQ(NextLine(), "TUNARA0: cannot play the file");
}

// A course folder can hold a pipe named like a sound: it is no file to play,
// and the loop goes on at once (playbin's open would wait on it in the loop).
TEST_F(TunaraLoop, APipeIsNoFileToPlay) {
    const std::string pipe = testsupport::MakeHostPipe(_root, "hdd/Qv/a/bell.wav");
    Send(Datagram(0, plat::ToUtf16LE(L"\\hdd\\Qv\\a\\bell.wav")));
    std::string played, answer;
    ASSERT_TRUE(testsupport::EndsWithin(std::chrono::seconds(5),
                                        [&] {
                                            played = NextLine();
                                            answer = NextLine();
                                        },
                                        {pipe}));
    EXPECT_EQ(played, "TUNARA0: play [\\hdd\\Qv\\a\\bell.wav]");
    EXPECT_EQ(answer, "TUNARA0: no file [\\hdd\\Qv\\a\\bell.wav]");
}

// A drive's sound whose name turns into a pipe as soon as the player has
// opened it (the playbin's own opens come milliseconds later): the player
// plays what that open holds and never opens the name again, so it is not
// held in the pipe's open and the file it looked at is the one it reads.
TEST_F(TunaraLoop, ADriveSoundIsPlayedFromItsOneOpen) {
    _root.WriteHostFile("hdd/Qv/a/bell.wav", std::string(4096, 'x'));
    const std::string name = _root.HostPath("hdd/Qv/a/bell.wav");
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, name.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE), 0);
    Send(Datagram(0, plat::ToUtf16LE(L"\\hdd\\Qv\\a\\bell.wav")));
    // The file's events up to its first read; the name swapped at its first open.
    std::vector<uint32_t> events;
    // False when none come within five seconds.
    auto nextEvents = [&] {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 5000) != 1) return false;
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            events.push_back(e->mask & (IN_OPEN | IN_ACCESS | IN_CLOSE));
            at += (ssize_t)(sizeof(inotify_event) + e->len);
        }
        return n > 0;
    };
    auto wasRead = [&] { return std::find(events.begin(), events.end(), (uint32_t)IN_ACCESS) != events.end(); };
    std::string played, answer;
    ASSERT_TRUE(testsupport::EndsWithin(std::chrono::seconds(10),
                                        [&] {
                                            while (events.empty() && nextEvents()) {
                                            }
                                            std::filesystem::rename(name, name + ".gone");
                                            testsupport::MakeHostPipe(_root, "hdd/Qv/a/bell.wav");
                                            while (!wasRead() && nextEvents()) {
                                            }
                                            played = NextLine();
                                            answer = NextLine();
                                        },
                                        {name}))
        << "held in the open of the pipe put in the file's place";
    close(watch);
    EXPECT_TRUE(wasRead()) << "the file first opened was never read";
    EXPECT_EQ(played, "TUNARA0: play [\\hdd\\Qv\\a\\bell.wav]");
    EXPECT_EQ(answer, "TUNARA0: cannot play the file") << "the file first opened is the one played";
}

}  // namespace
