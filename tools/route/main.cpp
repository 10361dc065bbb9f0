// route: adds, deletes, lists and re-applies IPv4 routes for Trellith.
#include "Parse.h"

#include <cstdio>

int main(int argc, char **argv)
{
    const routetool::ParseResult parsed = routetool::Parse({argv + 1, argv + argc});
    if (!parsed.command) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    std::fprintf(stderr, "Not built yet.\n");
    return 1;
}
