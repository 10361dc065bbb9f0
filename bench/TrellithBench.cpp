// Times the window's own operations over the live kernel state:
//   trellith_bench startup           shows the window and prints when it is exposed
//   trellith_bench routes REPS       RefreshRoutes REPS times with the table unchanged, REPS
//                                    times right after a change, then a sort by each column
//   trellith_bench interfaces REPS   RefreshInterfaces REPS times
//   trellith_bench churn DONE SHOWN  shows Active Routes while churn_feed changes the
//                                    table, until the file DONE exists: writes to SHOWN
//                                    when each churn route first shows, then prints the
//                                    event loop's lateness and checks the list against a
//                                    fresh read of the kernel table
#include "ShownClock.h"

#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "app/MainWindow.h"
#include "netinfo/InterfaceList.h"
#include "routes/RouteLists.h"
#include "routes/RouteRowModel.h"
#include "support/ClosedPort.h"
#include "update/UpdateUrl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include "platform/NetworkSource.h"

#include <arpa/inet.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

double MillisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PrintPeakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_kb %ld\n", usage.ru_maxrss);
}

// A box would wait for a click that never comes; note it and go on.
void AnswerBoxesOnStderr()
{
    SetDialogPresenter([](const DialogRequest &request) {
        std::fprintf(stderr, "box: %s\n", request.text.toUtf8().constData());
        return DialogAnswer::Ok;
    });
}

int Startup()
{
    // As the program starts it.
    MainWindow form(nullptr, StartMode::AfterFirstPaint);
    ShownClock clock;
    form.winId();
    form.windowHandle()->installEventFilter(&clock);
    form.show();
    return QCoreApplication::exec();
}

int routePages(int reps)
{
    MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < reps; ++i) {
        std::printf("refresh_ms %.1f\n", MillisecondsOf([&form] { RefreshRoutes({form.persistentRoutes, form.activeRoutes}); }));
        QCoreApplication::processEvents();
    }
    std::printf("rows_persistent %d\nrows_active %d\n", form.persistentRoutes->Count(), form.activeRoutes->Count());
    // The same after a change, so the kept-current source must read the kernel table again.
    for (int i = 0; i < reps; ++i) {
        if (std::system("ip route add 10.255.255.254/32 dev veth0") != 0)
            std::fprintf(stderr, "could not change the table\n");
        std::printf("refresh_changed_ms %.1f\n", MillisecondsOf([&form] { RefreshRoutes({form.persistentRoutes, form.activeRoutes}); }));
        std::system("ip route del 10.255.255.254/32 dev veth0");
        QCoreApplication::processEvents();
    }
    for (int column = 0; column < RowListModel::kCells; ++column) {
        const double ms = MillisecondsOf([&form, column] { form.sortByColumn(form.activeRoutes, column); });
        std::printf("sort_ms_%d %.1f\n", column, ms);
        QCoreApplication::processEvents();
    }
    PrintPeakMemory();
    return 0;
}

int Interfaces(int reps)
{
    MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < reps; ++i) {
        std::printf("interfaces_ms %.1f\n", MillisecondsOf([&form] { RefreshInterfaces(form.interfaces, form.adapterChoice); }));
        QCoreApplication::processEvents();
    }
    std::printf("rows_interfaces %d\n", form.interfaces->Count());
    PrintPeakMemory();
    return 0;
}

// Whether churn_feed's route number `n` (11.x.y.z/32) is a row of the list,
// which is in the kernel's order.
bool Shows(const RouteRowModel *items, long n)
{
    net::Ipv4Route probe;
    probe.destination = htonl(0x0B000000u | std::uint32_t(n & 0xFFFFFF));
    probe.mask = 0xFFFFFFFFu;
    const std::vector<RowId> &order = items->sourceOrder();
    const auto at = std::lower_bound(order.begin(), order.end(), probe, [items](RowId id, const net::Ipv4Route &route) {
        return net::KernelLess(*items->route(id), route);
    });
    return at != order.end() && items->route(*at)->destination == probe.destination &&
           items->route(*at)->mask == probe.mask;
}

int Churn(const std::string &done, const std::string &shownLog)
{
    MainWindow form;
    form.routePages->setCurrentWidget(form.activePage);
    form.show();
    QCoreApplication::processEvents();
    FILE *shown = std::fopen(shownLog.c_str(), "w");
    if (!shown)
        return 2;
    RouteRowModel *items = RouteRows(form.activeRoutes);
    long next = 0;
    int updates = 0;
    auto look = [&] {
        ++updates;
        const long long now = MonotonicNs();
        for (; Shows(items, next); ++next)
            std::fprintf(shown, "%ld %lld\n", next, now);
    };
    QObject::connect(items, &QAbstractItemModel::layoutChanged, look);
    QObject::connect(items, &QAbstractItemModel::modelReset, look);

    // A 10 ms timer stands for input: how late it runs is how late a key would be.
    std::vector<double> lateness;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer since;
    QObject::connect(&tick, &QTimer::timeout, [&] {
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
    std::fclose(shown);
    std::printf("updates %d\nlateness_p99_ms %.1f\nlateness_max_ms %.1f\n", updates, Percentile(lateness, 0.99),
                Percentile(lateness, 1.0));

    // The peak so far: the check below reads the whole table a second time.
    PrintPeakMemory();

    // The list against a fresh read of the kernel table, row for row.
    net::NetworkSource &following = net::CurrentSource();
    const auto fresh = net::MakeLiveSource();
    net::SetSource(fresh.get());
    ListView read(new RouteRowModel({"Destination", "Network Mask", "Gateway", "Interface"}));
    ListActiveRoutes(&read);
    net::SetSource(&following);
    long differing = 0;
    const int rows = std::min(read.Count(), form.activeRoutes->Count());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < RowListModel::kCells; ++column) {
            if (read.Items()->text(row, column) != items->text(row, column)) {
                ++differing;
                break;
            }
        }
    }
    std::printf("rows_active %d\nrows_kernel %d\nrows_differing %ld\n", form.activeRoutes->Count(), read.Count(), differing);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
    if (mode != "startup")
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The benchmark never reaches the published host.
    SetUpdateUrlForTests("http://127.0.0.1:" + std::to_string(ClosedLocalPort()) + "/products/trellith/update.dat");
    TrellithApplication application(argc, argv);
    Application->Title = QStringLiteral("Trellith");
    AnswerBoxesOnStderr();
    int status = 2;
    if (mode == "startup")
        status = Startup();
    else if (mode == "routes")
        status = routePages(reps);
    else if (mode == "interfaces")
        status = Interfaces(reps);
    else if (mode == "churn" && argc > 3)
        status = Churn(argv[2], argv[3]);
    else
        std::fprintf(stderr, "usage: trellith_bench startup | routes REPS | interfaces REPS | churn DONE SHOWN\n");
    std::fflush(stdout);
    // Skip teardown: the update thread may still be waiting on its closed port.
    std::_Exit(status);
}
