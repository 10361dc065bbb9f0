#pragma once
// The window following the network and the persistent store by itself: the
// kernel's news and changes of the store start a short timer, and when it
// runs out the lists take what changed, keeping what the user is doing.
#include "routes/RouteLists.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class AllRoutesPage;
class ListView;
class QComboBox;
class QFileSystemWatcher;
class QSocketNotifier;

namespace net {
class NetworkSource;
}

// The lists live updates keep current.
struct LiveLists {
    RouteLists routes;
    ListView *interfaces = nullptr;
    QComboBox *adapterChoice = nullptr; // keeps its chosen adapter while it is there
    AllRoutesPage *allRoutes = nullptr;  // follows once it has been shown
};

class LiveUpdates : public QObject {
    Q_OBJECT
public:
    // Changes are gathered for this long after the first before the lists
    // take them: a few updates a second at most, whatever the rate of changes.
    static constexpr int kGatherMs = 200;

    LiveUpdates(const LiveLists &lists, QObject *parent);
    ~LiveUpdates() override;

    // Reads the store again at the next gathering: for a start that watched
    // it only some time after the lists were filled.
    void recheckStore();

private:
    void schedule();
    void run();
    void follow(net::NetworkSource &source);
    void watchSource();
    void watchStore();
    void showNetworkChanges();
    void showStore();

    LiveLists lists_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    net::NetworkSource *source_ = nullptr;
    QSocketNotifier *notifier_ = nullptr;
    QFileSystemWatcher *storeWatcher_ = nullptr;
    QString storePath_;
    QTimer timer_;
    bool network_ = false;   // the source told of news
    bool store_ = false;     // the store's directory changed
    bool reading_ = false;   // this object is reading the source's news
};
