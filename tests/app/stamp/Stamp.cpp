// An executable that carries only a version note, built at several versions
// for the version tests.
#include "platform/VersionNote.h"

TRELLITH_VERSION_NOTE(STAMP_MAJOR, STAMP_MINOR, STAMP_RELEASE, STAMP_BUILD);

int main()
{
    return 0;
}
