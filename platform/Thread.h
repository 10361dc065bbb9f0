#pragma once
// Threads with handles that can be waited on with a time limit and closed
// by whichever side takes them, as the update check needs.
#include "platform/IpHelper.h"

struct TThreadHandle;

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

using ThreadStart = DWORD (*)(void *);

// Starts `start(argument)` on a new thread; nullptr when it cannot start.
TThreadHandle *BeginThread(ThreadStart start, void *argument);
// Waits until the thread has ended, for at most `milliseconds`.
DWORD WaitForSingleObject(TThreadHandle *handle, DWORD milliseconds);
// Releases the handle; the thread itself runs on if it has not ended.
void CloseHandle(TThreadHandle *handle);
