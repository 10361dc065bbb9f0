/*
 * Runs a function on a detached thread and lets others wait for its end through a handle. Thread
 * and handle share one state block by reference count, so the handle may be closed while the
 * thread still runs.
 */
#include "platform/Thread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct ThreadState {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

} // namespace

struct TThreadHandle {
    std::shared_ptr<ThreadState> state;
};

TThreadHandle *BeginThread(ThreadStart start, void *argument)
{
    auto state = std::make_shared<ThreadState>();
    auto *handle = new TThreadHandle{state};
    try {
        std::thread([state, start, argument] {
            start(argument);
            // Set under the mutex, so a waiter cannot test `done`, miss the notification and then
            // sleep on.
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->ended.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        // The thread could not be started, so nothing else will use the handle.
        delete handle;
        return nullptr;
    }
    return handle;
}

DWORD WaitForSingleObject(TThreadHandle *handle, DWORD milliseconds)
{
    if (!handle)
        return WAIT_FAILED;
    ThreadState &state = *handle->state;
    std::unique_lock lock(state.mutex);
    // Testing the flag covers both spurious wakeups and a thread that ended before the wait began.
    auto isDone = [&] { return state.done; };
    if (milliseconds == INFINITE) {
        state.ended.wait(lock, isDone);
        return WAIT_OBJECT_0;
    }
    return state.ended.wait_for(lock, std::chrono::milliseconds(milliseconds), isDone)
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
}

void CloseHandle(TThreadHandle *handle)
{
    delete handle;
}
