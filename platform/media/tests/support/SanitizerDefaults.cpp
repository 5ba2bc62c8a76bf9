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
