// Software errors handed to the trace log, caught in the test program.
//
// The trace log's LogSoftwareError records nothing. This test program defines
// it again; the dynamic linker binds the libraries' calls to the program's
// definition, which formats each call and keeps it here.
#pragma once

#include <string>
#include <vector>

namespace tracecapture {

struct Entry {
    std::wstring where;
    std::wstring format;
    std::wstring text;  // the format applied to its arguments
};

// The calls since the last Clear, oldest first.
std::vector<Entry> Entries();
void Clear();

}  // namespace tracecapture
