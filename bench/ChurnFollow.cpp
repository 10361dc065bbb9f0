/*
 * Logs when churn routes first appear in a model while measuring how late the event loop runs.
 * Layout changes and resets of the model start the search for new rows; one timer samples
 * lateness, another watches for the file that ends the run.
 */
#include "ChurnFollow.h"

#include "BenchFigures.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

bool FollowChurn(const QAbstractItemModel *items, const std::function<bool(long)> &shows, const std::string &done,
                 const std::string &shownLog)
{
    FILE *shown = std::fopen(shownLog.c_str(), "w");
    if (!shown)
        return false;
    long next = 0;
    int updates = 0;
    auto look = [&] {
        ++updates;
        const long long now = MonotonicNs();
        // Goes on from the first number not yet seen, so a logged route is not looked for again
        // after its deletion. Routes that arrive in one update share its time.
        for (; shows(next); ++next)
            std::fprintf(shown, "%ld %lld\n", next, now);
    };
    const auto laidOut = QObject::connect(items, &QAbstractItemModel::layoutChanged, look);
    const auto reset = QObject::connect(items, &QAbstractItemModel::modelReset, look);

    // A 10 ms timer stands for input: how late it runs is how late a key would be.
    std::vector<double> lateness;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer since;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // A tick 13 ms after the last one counts as 3 ms late; one that comes early counts as 0.
        lateness.push_back(std::max(0.0, since.nsecsElapsed() / 1e6 - 10.0));
        since.restart();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFileInfo::exists(QString::fromStdString(done)))
            QCoreApplication::quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    since.start();
    tick.start(10);
    poll.start(100);
    QCoreApplication::exec();
    // The last changes: one more gathering time and a little.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    tick.stop();
    // The handler writes to the log, so it is disconnected before the file closes.
    QObject::disconnect(laidOut);
    QObject::disconnect(reset);
    std::fclose(shown);
    std::printf("updates %d\nlateness_p99_ms %.1f\nlateness_max_ms %.1f\n", updates, Percentile(lateness, 0.99),
                Percentile(lateness, 1.0));
    return true;
}
