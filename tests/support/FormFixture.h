#pragma once
// A fresh main window over the fixture network for each test.
#include "NetworkSource.h"
#include "app/Unit1.h"

#include <memory>

// The fixture the IP Helper stand-ins answer from in tests.
net::FixtureSource &Fixture();
// Makes the fixture the current source, emptied.
void UseFixtureNetwork();
// Makes the fixture a plain machine: loopback ("lo", in the adapter-address
// list only) and one Ethernet adapter (index 2, "eth0", 192.0.2.1/24,
// default gateway 192.0.2.254).
void UseTypicalNetwork();

// Builds Form1 (the real constructor, start-up sequence included) and
// destroys it when the holder goes.
class FormHolder {
public:
    FormHolder();
    ~FormHolder();
    TForm1 *operator->() const { return Form1; }
    TForm1 &operator*() const { return *Form1; }
};
