#pragma once
// A fresh main window over the fixture network for each test.
#include "support/FixtureSource.h"
#include "app/MainWindow.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

// The fixture the IP Helper stand-ins answer from in tests.
net::FixtureSource &Fixture();
// Makes the fixture the current source, emptied.
void UseFixtureNetwork();
// Makes the fixture a plain machine: loopback ("lo", in the adapter-address
// list only) and one Ethernet adapter (index 2, "eth0", 192.0.2.1/24,
// default gateway 192.0.2.254).
void UseTypicalNetwork();

// Builds the main window (the real constructor, start-up sequence included)
// and destroys it when the holder goes.
class FormHolder {
public:
    FormHolder();
    ~FormHolder();
    MainWindow *operator->() const { return form_.get(); }
    MainWindow &operator*() const { return *form_; }
    MainWindow *get() const { return form_.get(); }

private:
    std::unique_ptr<MainWindow> form_;
};

// A main window built on first use, so it starts over what the test set up,
// with the persistent route store in a private directory: no file there
// until the test writes one.
class PrivateStoreWindow {
public:
    PrivateStoreWindow();
    ~PrivateStoreWindow();

    MainWindow &window();
    std::string storePath() const;
    void writeStore(const std::string &text) const;

private:
    QTemporaryDir directory_;
    std::unique_ptr<FormHolder> form_;
};
