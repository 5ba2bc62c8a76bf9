// Loading libcurl's calls.
#include "CurlCalls.h"

#include "core/Debug.h"

#include <dlfcn.h>

namespace {

// The type of the table field picks the function type for the cast, so each symbol gets the
// signature declared in curl.h. A symbol the library lacks leaves null in the field and gives
// false.
template <class Call>
bool Take(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

// The chain stops at the first missing symbol, so the dlerror text read later is about that one.
// Fields after it stay unset.
bool TakeAll(void* library, CurlCalls& c) {
    return Take(library, "curl_global_init", c.globalInit) && Take(library, "curl_easy_init", c.easyInit) &&
           Take(library, "curl_easy_cleanup", c.easyCleanup) && Take(library, "curl_easy_reset", c.easyReset) &&
           Take(library, "curl_easy_setopt", c.easySetopt) && Take(library, "curl_easy_perform", c.easyPerform) &&
           Take(library, "curl_easy_getinfo", c.easyGetinfo) && Take(library, "curl_easy_strerror", c.easyStrerror) &&
           Take(library, "curl_url", c.url) && Take(library, "curl_url_set", c.urlSet) &&
           Take(library, "curl_url_cleanup", c.urlCleanup) && Take(library, "curl_slist_append", c.slistAppend) &&
           Take(library, "curl_slist_free_all", c.slistFreeAll);
}

}  // namespace

bool LoadCurlCalls(const char* file, CurlCalls& calls) {
    // RTLD_NOW resolves everything at load, so an unmet dependency fails here and not in the
    // middle of a request.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library || !TakeAll(library, calls)) {
        // dlerror's text names the file and what is wrong with it.
        const char* why = dlerror();
        NKDbgPrintfW(L"HttpSession: no libcurl, no request can be sent: %hs\r\n", why ? why : file);
        if (library) dlclose(library);
        return false;
    }
    return true;
}

const CurlCalls* CurlLibrary() {
    static CurlCalls calls{};
    // A static initialiser runs once even with several threads calling, and a failed load is
    // remembered, not retried.
    static const bool loaded = [] {
        if (!LoadCurlCalls(kCurlLibraryFile, calls)) return false;
        calls.globalInit(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    return loaded ? &calls : nullptr;
}
