// Times the window's own operations over the live kernel state:
//   trellith_bench startup           shows the window and prints when it is exposed
//   trellith_bench routes REPS       RefreshRoutes REPS times with the table unchanged, REPS
//                                    times right after a change, then a sort by each column
//   trellith_bench interfaces REPS   RefreshInterfaces REPS times
#include "ShownClock.h"

#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "netinfo/InterfaceList.h"
#include "routes/RouteLists.h"
#include "support/ClosedPort.h"
#include "update/UpdateUrl.h"

#include <QCoreApplication>
#include <QWindow>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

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
    TForm1 form;
    Form2 = new TForm2;
    ShownClock clock;
    form.winId();
    form.windowHandle()->installEventFilter(&clock);
    form.show();
    return QCoreApplication::exec();
}

int Routes(int reps)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < reps; ++i) {
        std::printf("refresh_ms %.1f\n", MillisecondsOf([&form] { RefreshRoutes({form.ListView1, form.ListView2}); }));
        QCoreApplication::processEvents();
    }
    std::printf("rows_persistent %d\nrows_active %d\n", form.ListView1->Count(), form.ListView2->Count());
    // The same after a change, so the kept-current source must read the kernel table again.
    for (int i = 0; i < reps; ++i) {
        if (std::system("ip route add 10.255.255.254/32 dev veth0") != 0)
            std::fprintf(stderr, "could not change the table\n");
        std::printf("refresh_changed_ms %.1f\n", MillisecondsOf([&form] { RefreshRoutes({form.ListView1, form.ListView2}); }));
        std::system("ip route del 10.255.255.254/32 dev veth0");
        QCoreApplication::processEvents();
    }
    for (int column = 0; column < RowListModel::kCells; ++column) {
        const double ms = MillisecondsOf([&form, column] { form.ListView1ColumnClick(form.ListView2, column); });
        std::printf("sort_ms_%d %.1f\n", column, ms);
        QCoreApplication::processEvents();
    }
    PrintPeakMemory();
    return 0;
}

int Interfaces(int reps)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < reps; ++i) {
        std::printf("interfaces_ms %.1f\n", MillisecondsOf([&form] { RefreshInterfaces(form.ListView3, form.ComboBox1); }));
        QCoreApplication::processEvents();
    }
    std::printf("rows_interfaces %d\n", form.ListView3->Count());
    PrintPeakMemory();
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
    TApplication application(argc, argv);
    Application->Title = QStringLiteral("Trellith");
    AnswerBoxesOnStderr();
    int status = 2;
    if (mode == "startup")
        status = Startup();
    else if (mode == "routes")
        status = Routes(reps);
    else if (mode == "interfaces")
        status = Interfaces(reps);
    else
        std::fprintf(stderr, "usage: trellith_bench startup | routes REPS | interfaces REPS\n");
    std::fflush(stdout);
    // Skip teardown: the update thread may still be waiting on its closed port.
    std::_Exit(status);
}
