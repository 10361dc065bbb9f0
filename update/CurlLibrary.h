#pragma once
// libcurl, loaded when the update check first needs it rather than with the
// program: its two dozen libraries would lengthen every start.
#include <curl/curl.h>

struct CurlLibrary {
    CURLcode (*globalInit)(long flags);
    CURL *(*easyInit)();
    CURLcode (*easySetopt)(CURL *curl, CURLoption option, ...);
    CURLcode (*easyPerform)(CURL *curl);
    void (*easyCleanup)(CURL *curl);
};

// Loaded once, from any thread; null when libcurl is not there.
const CurlLibrary *Curl();
