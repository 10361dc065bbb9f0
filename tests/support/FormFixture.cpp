/*
 * Supplies the shared network fixture and the main windows that tests run on. The fixture is one
 * object for the whole program, emptied by UseFixtureNetwork and filled by the test before the
 * window is first asked for. Each private-store window points the store path at its own directory
 * and resets it at the end.
 */
#include "support/FormFixture.h"

#include "widgets/Application.h"

#include "routes/RouteLists.h"
#include "support/Files.h"

#include <arpa/inet.h>

net::FixtureSource &Fixture()
{
    static net::FixtureSource fixture;
    return fixture;
}

void UseFixtureNetwork()
{
    // The generation only ever grows, so nothing kept from an earlier test
    // passes for current.
    const unsigned long long generation = Fixture().state.generation;
    Fixture().state = net::Snapshot{};
    Fixture().state.generation = generation;
    Fixture().forced.clear();
    Fixture().changed();
    net::SetSource(&Fixture());
}

void UseTypicalNetwork()
{
    UseFixtureNetwork();
    net::Snapshot &state = Fixture().state;
    net::Adapter eth0;
    eth0.index = 2;
    eth0.name = "eth0";
    eth0.description = "virtio_net Ethernet";
    eth0.gateway = "192.0.2.254";
    net::Adapter lo;
    lo.index = 1;
    lo.name = "lo";
    lo.description = "Loopback";
    lo.gateway = "0.0.0.0";
    lo.loopback = true;
    state.adapters = {lo, eth0};
    state.interfaces = {{1, "Loopback"}, {2, "virtio_net Ethernet"}};
    // inet_addr gives network byte order, first octet first in memory.
    state.addresses = {{inet_addr("192.0.2.1"), inet_addr("255.255.255.0"), 2},
                       {inet_addr("127.0.0.1"), inet_addr("255.0.0.0"), 1}};
    state.params.hostName = "host";
    // The state was edited after UseFixtureNetwork raised the generation, so it is raised again.
    Fixture().changed();
}

FormHolder::FormHolder() : form_(std::make_unique<MainWindow>())
{
}

FormHolder::~FormHolder() = default;

PrivateStoreWindow::PrivateStoreWindow()
{
    SetPersistentStorePath(storePath());
}

PrivateStoreWindow::~PrivateStoreWindow()
{
    // The window goes while the path still names the private file, so nothing it does on closing
    // reaches the default store.
    form_.reset();
    SetPersistentStorePath({});
}

MainWindow &PrivateStoreWindow::window()
{
    if (!form_)
        form_ = std::make_unique<FormHolder>();
    // The first star opens the unique_ptr, the second is the holder's own operator.
    return **form_;
}

std::string PrivateStoreWindow::storePath() const
{
    return directory_.filePath(QStringLiteral("persistent-routes")).toStdString();
}

void PrivateStoreWindow::writeStore(const std::string &text) const
{
    WriteAll(storePath(), text);
}
