// The libcurl calls HttpSession makes, taken from libcurl.so.4 when the first
// request needs them: the console does not load libcurl and the many
// libraries it links (TLS, Kerberos, LDAP, SSH ...) at its start.
//
// Threads: any; the library loads once a process.
#pragma once

#include <curl/curl.h>

struct CurlCalls {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_reset) easyReset;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_url) url;
    decltype(&curl_url_set) urlSet;
    decltype(&curl_url_cleanup) urlCleanup;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// Loads `file` and takes every call from it into `calls`; false, after one
// line on the debug output that says why, when the library cannot be loaded
// or lacks a call. A library that loads stays loaded.
bool LoadCurlCalls(const char* file, CurlCalls& calls);

// The calls of libcurl.so.4, loaded and initialised on the first call; null
// (reported once) when it cannot be loaded.
const CurlCalls* CurlLibrary();
