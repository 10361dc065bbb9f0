#include "support/FormFixture.h"

#include "app/Application.h"

net::FixtureSource &Fixture()
{
    static net::FixtureSource fixture;
    return fixture;
}

void UseFixtureNetwork()
{
    Fixture().state = net::Snapshot{};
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
