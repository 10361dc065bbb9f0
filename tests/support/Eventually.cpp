/*
 * Polls a condition, handling Qt events for 20 ms between checks; one that already holds returns
 * at once.
 */
#include "support/Eventually.h"

#include <QElapsedTimer>
#include <QTest>

bool Eventually(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        QTest::qWait(20);
    }
    return true;
}
