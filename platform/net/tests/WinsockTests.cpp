// Winsock names on the host's sockets: a connect with a time-out, as the
// online test makes it, against a listener on 127.0.0.1.
#include "net/Winsock.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A listener on 127.0.0.1 and a port the system chose; port 0 when closed.
struct Listener {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    // sin_port stays 0 from the zeroed struct, which lets the system choose. getsockname then
    // writes the chosen port back into `a`. If a step fails, the rest are skipped and port stays
    // 0.
    Listener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (bind(s, (sockaddr*)&a, sizeof a) == 0 && listen(s, 4) == 0 && getsockname(s, (sockaddr*)&a, &n) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { closesocket(s); }
};

// 0 connected, else the Winsock error.
int ConnectWithTimeout(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ULONG nonBlocking = 1;
    // Must come before connect, so that connect returns at once and the waiting is done by WSAPoll
    // with its 5000 ms limit.
    EXPECT_EQ(ioctlsocket(s, FIONBIO, &nonBlocking), 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int error = 0;
    if (connect(s, (sockaddr*)&a, sizeof a) == SOCKET_ERROR) {
        error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            WSAPOLLFD wait{};
            wait.fd = s;
            wait.events = POLLOUT;
            int soError = 0;
            socklen_t n = sizeof soError;
            // Writable means only that the attempt has ended; SO_ERROR tells how. If the wait runs
            // out, error keeps WSAEWOULDBLOCK.
            if (WSAPoll(&wait, 1, 5000) == 1 &&
                getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &n) == 0) {
                // WSAGetLastError is used here to turn the host's error number in errno into a
                // Winsock code.
                errno = soError;
                error = soError ? WSAGetLastError() : 0;
            }
        }
    }
    closesocket(s);
    return error;
}

TEST(Winsock, ConnectsToAListenerAndReportsARefusal) {
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    int port = 0;
    {
        // The inner block ends the listener's life, so its socket is closed and the same port
        // refuses the second connect.
        Listener listener;
        ASSERT_NE(listener.port, 0);
        port = listener.port;
        EXPECT_EQ(ConnectWithTimeout(port), 0);
    }
    EXPECT_EQ(ConnectWithTimeout(port), WSAECONNREFUSED);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(closesocket(-1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEBADF);
}

}  // namespace
