/*
 * Calls the given steps once and lets no exception from them reach the caller.
 */
#include "app/Entry.h"

#include "widgets/Application.h"

int RunGuarded(const std::function<void()> &steps)
{
    try {
        steps();
    } catch (const Exception &e) {
        Application->ShowException(&e);
    } catch (...) {
        Application->ShowException(nullptr); // an error box without text
    }
    return 0;
}
