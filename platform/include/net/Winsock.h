// Winsock: the socket calls of the platform, on the host's BSD sockets.
//
// socket, connect, getaddrinfo, select and the other BSD calls are the host's
// own (their headers are included here); this header adds the Winsock names
// the console's code uses. A SOCKET is a host descriptor. WSAGetLastError
// gives the Winsock code of the calling thread's last socket failure (errno):
// a connect still under way is WSAEWOULDBLOCK, as on the original platform.
#pragma once

#include "core/Types.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>

typedef int SOCKET;
typedef pollfd WSAPOLLFD;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSAHOST_NOT_FOUND 11001

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

extern "C" {
// Nothing to start on the host: fills in the version asked for and returns 0.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int closesocket(SOCKET s);
// FIONBIO (the host's value): *argp non-zero makes the socket non-blocking.
int ioctlsocket(SOCKET s, long cmd, ULONG* argp);
int WSAGetLastError();
// The host's poll: the descriptors' events within `timeout` ms of real time.
int WSAPoll(WSAPOLLFD* fds, ULONG count, int timeout);
}
