#include "app/LiveUpdates.h"

#include "allroutes/AllRoutesPage.h"

#include "netinfo/InterfaceList.h"
#include "routes/RouteListUpdate.h"
#include "routes/RouteRowModel.h"

#include "platform/NetworkSource.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

LiveUpdates::LiveUpdates(const LiveLists &lists, QObject *parent) : QObject(parent), lists_(lists)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kGatherMs);
    connect(&timer_, &QTimer::timeout, this, &LiveUpdates::run);
    follow(net::CurrentSource());
    watchStore();
}

// The source may go before the window (tests make and drop their own), so
// neither the hook nor this destructor reaches it once this object is gone.
LiveUpdates::~LiveUpdates()
{
    *alive_ = false;
}

void LiveUpdates::follow(net::NetworkSource &source)
{
    source_ = &source;
    delete notifier_;
    notifier_ = nullptr;
    // The hook runs inside the source's call: it only takes note.
    source.setChangeHook([this, alive = std::weak_ptr<bool>(alive_)] {
        const auto live = alive.lock();
        if (live && *live && !reading_) {
            network_ = true;
            schedule();
        }
    });
    watchSource();
}

void LiveUpdates::recheckStore()
{
    store_ = true;
    schedule();
}

void LiveUpdates::schedule()
{
    // Started by the first change and not again by the next ones, so a steady
    // stream of changes still shows every kGatherMs.
    if (!timer_.isActive())
        timer_.start();
}

// The notification socket wakes the window; the news are read when the timer
// runs out, all at once, and the socket is not watched meanwhile.
void LiveUpdates::watchSource()
{
    const int fd = source_->changeDescriptor();
    if (notifier_ && notifier_->socket() == fd) {
        notifier_->setEnabled(true);
        return;
    }
    delete notifier_;
    notifier_ = nullptr;
    if (fd < 0)
        return;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        notifier_->setEnabled(false);
        network_ = true;
        schedule();
    });
}

// The store is replaced by a rename, so its directory is watched; a directory
// that does not exist yet is waited for in the nearest one that does.
void LiveUpdates::watchStore()
{
    const QString path = QString::fromStdString(PersistentStorePath());
    if (!storeWatcher_) {
        storeWatcher_ = new QFileSystemWatcher(this);
        auto changed = [this] {
            store_ = true;
            watchStore();
            schedule();
        };
        connect(storeWatcher_, &QFileSystemWatcher::directoryChanged, this, changed);
        connect(storeWatcher_, &QFileSystemWatcher::fileChanged, this, changed);
    }
    QStringList wanted;
    if (QFileInfo::exists(path))
        wanted << path; // written in place by an editor
    QDir directory = QFileInfo(path).absoluteDir();
    while (!directory.exists() && !directory.isRoot())
        directory.setPath(QFileInfo(directory.path()).absolutePath());
    wanted << directory.path();
    const QStringList watched = storeWatcher_->files() + storeWatcher_->directories();
    for (const QString &old : watched) {
        if (!wanted.contains(old))
            storeWatcher_->removePath(old);
    }
    for (const QString &now : wanted) {
        if (!watched.contains(now))
            storeWatcher_->addPath(now);
    }
    storePath_ = path;
}

void LiveUpdates::run()
{
    // A popup menu or a dialog is open: its row and its choices stay as they are until it closes.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        timer_.start();
        return;
    }
    if (QString::fromStdString(PersistentStorePath()) != storePath_) {
        store_ = true;
        watchStore();
    }
    if (network_) {
        network_ = false;
        showNetworkChanges();
    }
    if (store_) {
        store_ = false;
        showStore();
    }
}

void LiveUpdates::showNetworkChanges()
{
    if (&net::CurrentSource() != source_)
        follow(net::CurrentSource());
    reading_ = true;
    source_->update();
    const net::Changes changes = source_->changesSince(RouteRows(lists_.routes.Active)->shownGeneration());
    reading_ = false;
    watchSource();

    const auto resort = [](ListView *list) { return [list](int column) { SortAgain(list, column); }; };
    if (changes.interfaces) {
        // The chosen adapter stays chosen while it is there.
        QComboBox *combo = lists_.adapterChoice;
        const QString chosen = combo->currentText();
        lists_.interfaces->RefillKeeping([&] { RefreshInterfaces(lists_.interfaces, combo); }, resort(lists_.interfaces));
        if (const int index = combo->findText(chosen); index >= 0)
            combo->setCurrentIndex(index);
        RenameInterfaces(lists_.routes.Active);
        // The persistent rows name their interface by its adapter's gateway.
        store_ = true;
    }
    ListView *active = lists_.routes.Active;
    if (!ApplyRouteChanges(active, changes))
        active->RefillKeeping([&] { ListActiveRoutes(active); }, resort(active));
    if (lists_.allRoutes)
        lists_.allRoutes->showNetworkChanges(*source_);
}

void LiveUpdates::showStore()
{
    ListView *list = lists_.routes.Persistent;
    const std::vector<PersistentRow> rows = PersistentRouteRows();
    // Unchanged rows keep the list as it is, selection and all.
    if (ShowsPersistentRows(list, rows))
        return;
    list->RefillKeeping(
        [&] {
            BulkFill fill(list);
            for (const PersistentRow &row : rows)
                AddPersistentRow(list, row);
        },
        [list](int column) { SortAgain(list, column); });
}
