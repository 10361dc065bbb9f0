/*
 * Benchmarks the page of all routes inside a real main window: startup, filter typing, route
 * lookup and following route changes. Timed runs send key events straight to a field and repaint
 * the result at once, so a figure covers handling and painting together. Short event loop runs
 * between measurements let pending work finish outside the timed part. Figures go to standard
 * output as name and value, details of single steps to standard error.
 */
#include "AllRoutesBench.h"

#include "BenchFigures.h"
#include "ChurnFollow.h"
#include "FilterQueries.h"
#include "ShownClock.h"

#include "allroutes/AllRouteModel.h"
#include "allroutes/AllRoutesPage.h"
#include "allroutes/LookupForm.h"
#include "app/MainWindow.h"
#include "platform/NetworkSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <arpa/inet.h>

#include <cstdio>
#include <map>

namespace {

// Keeps handling events for the whole time, unlike a sleep, so timers, queued calls and paints get
// their turn.
void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void ShowPage(MainWindow &form)
{
    // The page is chosen before the window is shown, so the first paint is already of this page;
    // the wait lets that settle before anything is timed.
    form.routePages->setCurrentWidget(form.allRoutesPage);
    form.show();
    RunEventLoopFor(100);
}

// One key into `field`, as the keyboard gives it, and `shown` repainted at once.
double KeyToShown(QWidget *field, int key, const QString &text, QWidget *shown)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // Both calls are synchronous: sendEvent returns after the field has handled the key, and
    // repaint() paints without waiting for the event loop. The release is sent after the clock has
    // stopped.
    const double ms = MillisecondsOf([&] {
        QCoreApplication::sendEvent(field, &press);
        shown->repaint();
    });
    QCoreApplication::sendEvent(field, &release);
    return ms;
}

void PrintFigures(const std::string &name, const std::vector<double> &ms)
{
    // The maximum is the percentile at 1.0, so all three figures come from the same list.
    std::printf("%s_p50_ms %.1f\n%s_p99_ms %.1f\n%s_max_ms %.1f\n", name.c_str(), Percentile(ms, 0.5), name.c_str(),
                Percentile(ms, 0.99), name.c_str(), Percentile(ms, 1.0));
}

// Whether churn_feed's route number `n` (11.x.y.z/32, main table) is a row.
bool ShowsOnPage(const AllRouteModel *rows, long n)
{
    // The low 24 bits of n fill the last three bytes: n = 258 gives 11.0.1.2. The address is put
    // in network byte order, and the all-ones mask makes it a /32.
    net::Ipv4Route probe;
    probe.destination = htonl(0x0B000000u | std::uint32_t(n & 0xFFFFFF));
    probe.mask = 0xFFFFFFFFu;
    return rows->idOf(net::RouteOf(probe)).has_value();
}

// Prints how many rows the page holds when the window is exposed: the
// first paint should show the filled list.
class RowsAtExpose : public QObject {
public:
    explicit RowsAtExpose(const AllRouteModel *rows) : rows_(rows) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose)
            std::printf("rows_all %d\n", rows_->count());
        // False lets the event go on to the window and the other filter; this one only watches.
        return false;
    }

private:
    const AllRouteModel *rows_;
};

} // namespace

int AllStartup()
{
    // As the program starts it, on the page.
    MainWindow form(nullptr, StartMode::AfterFirstPaint);
    form.routePages->setCurrentWidget(form.allRoutesPage);
    ShownClock clock;
    RowsAtExpose rows(form.allRoutesPage->rows);
    // Asking for the id creates the native window, without which windowHandle() would still be
    // null.
    form.winId();
    form.windowHandle()->installEventFilter(&clock);
    // Qt calls the filter installed last first, so the order of these two lines matters.
    form.windowHandle()->installEventFilter(&rows); // runs before the clock ends the process
    form.show();
    return QCoreApplication::exec();
}

int AllFilter(int perKind)
{
    MainWindow form;
    ShowPage(form);
    AllRoutesPage *page = form.allRoutesPage;
    std::printf("rows_all %d\n", page->rows->count());
    // Puts the cursor in the filter before the first key, as a user would.
    page->focusFilter();
    const auto queries = FilterQueries(net::CurrentSource().current(), page->rows->names(), perKind);
    std::vector<double> all;
    std::vector<double> clearing;
    std::map<std::string, std::vector<double>> byKind;
    for (const FilterQuery &query : queries) {
        std::vector<double> keys;
        for (const QChar c : QString::fromStdString(query.text)) {
            // Qt's key codes for printable ASCII are the upper-case characters.
            keys.push_back(KeyToShown(page->filterField, c.toUpper().unicode(), QString(c), page->routes->viewport()));
            // Work a key has left queued runs here, so it is not charged to the next key.
            RunEventLoopFor(20);
        }
        std::fprintf(stderr, "%s \"%s\": %d rows, slowest key %.1f ms\n", query.kind.c_str(), query.text.c_str(),
                     page->rows->count(), keys.empty() ? 0.0 : Percentile(keys, 1.0));
        all.insert(all.end(), keys.begin(), keys.end());
        byKind[query.kind].insert(byKind[query.kind].end(), keys.begin(), keys.end());
        // Emptying the field is timed separately and also gives the next query the full list to
        // start from.
        clearing.push_back(MillisecondsOf([page] {
            page->filterField->clear();
            page->routes->viewport()->repaint();
        }));
        RunEventLoopFor(20);
    }
    std::printf("queries %zu\nkeys %zu\n", queries.size(), all.size());
    PrintFigures("key", all);
    for (const auto &[kind, ms] : byKind)
        PrintFigures("key_" + kind, ms);
    PrintFigures("clear", clearing);
    PrintPeakMemory();
    return 0;
}

int AllLookup(int count)
{
    MainWindow form;
    ShowPage(form);
    AllRoutesPage *page = form.allRoutesPage;
    page->details->setCurrentWidget(page->lookup);
    RunEventLoopFor(50);
    std::vector<double> ms;
    for (const std::string &address : LookupAddresses(net::CurrentSource().current(), count)) {
        page->lookup->destination->setText(QString::fromStdString(address));
        // An old answer would hide a lookup that gives none; cleared first, an empty text after
        // Enter means no answer came.
        page->lookup->answer->clear();
        RunEventLoopFor(20);
        // Enter is sent to the address field itself, so the time runs from the key to the
        // repainted answer.
        ms.push_back(KeyToShown(page->lookup->destination, Qt::Key_Return, QStringLiteral("\r"), page->lookup->answer));
        std::fprintf(stderr, "%s: %s (%.1f ms)\n", address.c_str(),
                     page->lookup->answer->text().replace(QLatin1Char('\n'), QLatin1String("; ")).toUtf8().constData(),
                     ms.back());
        if (page->lookup->answer->text().isEmpty())
            std::fprintf(stderr, "no answer for %s\n", address.c_str());
    }
    std::printf("lookups %zu\n", ms.size());
    PrintFigures("lookup", ms);
    PrintPeakMemory();
    return 0;
}

int AllChurn(const std::string &done, const std::string &shownLog)
{
    MainWindow form;
    ShowPage(form);
    const AllRouteModel *rows = form.allRoutesPage->rows;
    // When following fails, the run ends with 2 and neither the peak nor the comparison is
    // printed.
    if (!FollowChurn(rows, [rows](long n) { return ShowsOnPage(rows, n); }, done, shownLog))
        return 2;

    // The peak so far: the check below reads the whole table a second time.
    PrintPeakMemory();

    // The list against a fresh read of every table, row for row.
    const auto fresh = net::MakeLiveSource();
    // Belongs to the new source, which must stay alive while the comparison reads it.
    const net::Snapshot &state = fresh->current();
    AllRouteModel read;
    // Takes the names from the shown list, so both lists are compared with the same ones.
    read.setNames(rows->names());
    read.setInterfaces(state.adapters);
    read.fill(state);
    long differing = 0;
    // Compares the rows both lists have; a difference in length shows in the two row counts
    // printed below.
    const int count = std::min(read.count(), rows->count());
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < rows->columnCount(); ++column) {
            if (read.text(row, column) != rows->text(row, column)) {
                ++differing;
                // One differing cell is enough, so a row counts once however many of its columns
                // differ.
                break;
            }
        }
    }
    std::printf("rows_all %d\nrows_kernel %d\nrows_differing %ld\n", rows->count(), read.count(), differing);
    return 0;
}
