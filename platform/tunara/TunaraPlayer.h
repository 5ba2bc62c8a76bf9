// The player of Tunara, the stand-in for the outside audio player: one
// instance's GStreamer playbin, its play list and volume, and the loop that
// takes the course engine's datagrams (the command layout is in main.cpp).
//
// The loop runs on the program's main thread and sleeps until something
// happens: a datagram on the socket, a message on the playbin's bus (a file
// played to its end moves on to the next one) or the quit descriptor
// becoming readable (the program's signal handler writes to it). Each
// command and each failure to play is written to `out` as one line.
#pragma once

#include <cstdio>

namespace tunara {

// Serves instance `instance` (0 to 2) on the bound datagram socket `sock`
// until `quit` is readable. GStreamer must have been initialised.
void Serve(int instance, int sock, int quit, FILE* out);

}  // namespace tunara
