#include "support/FormFixture.h"

#include "app/Application.h"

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

FormHolder::FormHolder()
{
    CreateForm(Form1);
}

FormHolder::~FormHolder()
{
    TForm1 *form = Form1;
    // Let a running update check see the window go before it is destroyed.
    Form1 = nullptr;
    delete form;
}
