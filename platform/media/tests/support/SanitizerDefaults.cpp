// What the sanitizers are told about GLib and GStreamer in the test programs
// that load them. GLib and GStreamer keep allocations made at start-up (type
// system, registry, thread pools), and the caption overlay's Pango its font
// configuration, for the life of the process; the leak checker would report
// them at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libpango\n";
}

// GLib, GStreamer and the decoders are not built for the thread sanitizer:
// their threads synchronise through futexes it cannot see, so it would take
// their own work for races, and their lock orders for deadlocks. Races in our
// own code stay reported: our side of every hand-over (the graph's event
// queue, the overlay) is guarded by mutexes of our code.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libgst\n"
           "race:libav\n"
           "race:liborc\n"
           "race:libpango\n"
           "race:libfontconfig.so\n"
           "race:libharfbuzz.so\n"
           "deadlock:libglib-2.0.so\n"
           "deadlock:libgst\n"
           "deadlock:libav\n"
           "deadlock:libpango\n"
           "deadlock:libfontconfig.so\n";
}
