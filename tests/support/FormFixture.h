#pragma once
// A fresh main window over the fixture network for each test.
#include "support/FixtureSource.h"
#include "app/Unit1.h"

#include <memory>

// The fixture the IP Helper stand-ins answer from in tests.
net::FixtureSource &Fixture();
// Makes the fixture the current source, emptied.
void UseFixtureNetwork();
// Makes the fixture a plain machine: loopback and one Ethernet adapter
// (index 2, "eth0", 192.0.2.1/24, default gateway 192.0.2.254).
void UseTypicalNetwork();

// Builds the main window (the real constructor, start-up sequence included)
// and destroys it when the holder goes.
class FormHolder {
public:
    FormHolder();
    ~FormHolder();
    TForm1 *operator->() const { return form_.get(); }
    TForm1 &operator*() const { return *form_; }
    TForm1 *get() const { return form_.get(); }

private:
    std::unique_ptr<TForm1> form_;
};
