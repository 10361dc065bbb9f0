/*
 * Binds five libcurl functions at run time: the first call of Curl() opens the library and looks
 * them up, and later calls return the same table, or the same null, so a failed load is not tried
 * again.
 */
#include "update/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

template <typename Function>
bool Resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const CurlLibrary *Load()
{
    // The name the linker would have recorded: the same library a linked build uses.
    void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static CurlLibrary curl{};
    // The chain stops at the first missing symbol, so a table that is handed out has every pointer
    // set.
    if (Resolve(library, "curl_global_init", curl.globalInit) && Resolve(library, "curl_easy_init", curl.easyInit)
        && Resolve(library, "curl_easy_setopt", curl.easySetopt)
        && Resolve(library, "curl_easy_perform", curl.easyPerform)
        && Resolve(library, "curl_easy_cleanup", curl.easyCleanup))
        return &curl;
    return nullptr;
}

} // namespace

const CurlLibrary *Curl()
{
    static std::once_flag once;
    static const CurlLibrary *loaded = nullptr;
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}
