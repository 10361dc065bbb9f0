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
//   trellith_bench allstart          as startup, with All Routes the current tab
//   trellith_bench allfilter N       types N filter queries of each kind into All Routes
//   trellith_bench alllookup N       looks up N addresses with "Which route?"
//   trellith_bench allchurn DONE SHOWN  as churn, with All Routes shown
#include "AllRoutesBench.h"
#include "BenchFigures.h"
#include "ChurnFollow.h"
#include "ShownClock.h"

#include "widgets/Application.h"
#include "widgets/FontsAhead.h"
#include "widgets/Dialogs.h"
#include "app/MainWindow.h"
#include "netinfo/InterfaceList.h"
#include "routes/RouteLists.h"
#include "routes/RouteRowModel.h"
#include "support/ClosedPort.h"
#include "update/UpdateUrl.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QWindow>

#include "platform/NetworkSource.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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
    RouteRowModel *items = RouteRows(form.activeRoutes);
    if (!FollowChurn(items, [items](long n) { return Shows(items, n); }, done, shownLog))
        return 2;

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
    if (mode != "startup" && mode != "allstart")
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    else {
        net::ReadLiveSourceAhead(); // as the program starts
        LoadFontsAhead();
    }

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
    else if (mode == "allstart")
        status = AllStartup();
    else if (mode == "allfilter")
        status = AllFilter(reps);
    else if (mode == "alllookup")
        status = AllLookup(reps);
    else if (mode == "allchurn" && argc > 3)
        status = AllChurn(argv[2], argv[3]);
    else
        std::fprintf(stderr, "usage: trellith_bench startup | routes REPS | interfaces REPS | churn DONE SHOWN"
                             " | allstart | allfilter PER_KIND | alllookup COUNT | allchurn DONE SHOWN\n");
    std::fflush(stdout);
    // Skip teardown: the update thread may still be waiting on its closed port.
    std::_Exit(status);
}
