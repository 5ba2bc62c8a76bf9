// The Winsock names on the host's sockets.
#include "net/Winsock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// No library state is set up: the call succeeds for whatever version is requested and reports that
// version back. `data` may be null.
extern "C" int WSAStartup(WORD versionRequested, LPWSADATA data) {
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = versionRequested;
        data->wHighVersion = MAKEWORD(2, 2);
        std::strcpy(data->szDescription, "BSD sockets of the host");
        std::strcpy(data->szSystemStatus, "Running");
        data->iMaxSockets = 0xFFFF;
    }
    return 0;
}

// WSAStartup acquires nothing, so there is nothing to release and no count of calls to keep.
extern "C" int WSACleanup() { return 0; }

extern "C" int closesocket(SOCKET s) { return close(s) == 0 ? 0 : SOCKET_ERROR; }

// Supports FIONBIO alone. Other commands set errno, which WSAGetLastError turns into WSAEINVAL.
extern "C" int ioctlsocket(SOCKET s, long cmd, ULONG* argp) {
    if (cmd != (long)FIONBIO || !argp) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    int flags = fcntl(s, F_GETFL);
    if (flags < 0) return SOCKET_ERROR;
    // The flags are read first so that just O_NONBLOCK changes.
    flags = *argp ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(s, F_SETFL, flags) == 0 ? 0 : SOCKET_ERROR;
}

extern "C" int WSAPoll(WSAPOLLFD* fds, ULONG count, int timeout) { return poll(fds, count, timeout); }

// Translates errno, so it must be asked straight after the failed call, before another call
// overwrites it.
extern "C" int WSAGetLastError() {
    static const struct {
        int host, winsock;
    } kCodes[] = {
        {EINTR, WSAEINTR},           {EBADF, WSAEBADF},          {EACCES, WSAEACCES},
        {EFAULT, WSAEFAULT},         {EINVAL, WSAEINVAL},        {EMFILE, WSAEMFILE},
        {EWOULDBLOCK, WSAEWOULDBLOCK}, {EINPROGRESS, WSAEWOULDBLOCK}, {EALREADY, WSAEALREADY},
        {ENOTSOCK, WSAENOTSOCK},     {EADDRINUSE, WSAEADDRINUSE}, {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENETDOWN, WSAENETDOWN},     {ENETUNREACH, WSAENETUNREACH}, {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET}, {EISCONN, WSAEISCONN},      {ENOTCONN, WSAENOTCONN},
        {ETIMEDOUT, WSAETIMEDOUT},   {ECONNREFUSED, WSAECONNREFUSED}, {EHOSTUNREACH, WSAEHOSTUNREACH},
    };
    int e = errno;
    if (e == 0) return 0;
    for (const auto& code : kCodes)
        if (code.host == e) return code.winsock;
    // For example, EPIPE is 32 on Linux and comes out as 10032.
    return 10000 + e;  // outside the named range: the host's code, recognisable
}
