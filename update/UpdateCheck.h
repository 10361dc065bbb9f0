#pragma once
#include "platform/IpHelper.h"

// The body of the update thread: one version check. Returns 0.
DWORD UpdateCheckThread(void *);
// Called by the window once it has stored the thread's handle.
void UpdateThreadHandleStored();

struct TMessage;
// Whether a window message is the notice the check sends when the
// published version is higher.
bool IsUpdateNotice(const TMessage &Message);
