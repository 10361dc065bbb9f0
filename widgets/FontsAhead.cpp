#include "widgets/FontsAhead.h"

#include <fontconfig/fontconfig.h>

#include <future>

namespace {
// Waited for at exit, should the program end that soon.
std::future<void> g_loading;
}

void LoadFontsAhead()
{
    // Fontconfig keeps one configuration per process and loads it once,
    // whichever thread asks first; the font database's own call then finds it.
    if (!g_loading.valid())
        g_loading = std::async(std::launch::async, [] { FcInit(); });
}
