// The handlers of the route lists, the entry panel and the update notice.
// Each hands its work to the folder that does it.
#include "app/Unit1.h"

#include "entry/EntryPanel.h"
#include "routes/ListActions.h"
#include "update/UpdateCheck.h"
#include "update/WindowLink.h"
#include "widgets/Controls.h"
#include "widgets/OpenLink.h"

#include <QFrame>
#include <QLabel>
#include <QTabWidget>

#include <cstdlib>

TListView *TForm1::ShownListWithSelection() const
{
    TListView *list = nullptr;
    if (Routes->currentWidget() == TabSheet3)
        list = ListView1;
    else if (Routes->currentWidget() == TabSheet4)
        list = ListView2;
    return list && list->Selected() >= 0 ? list : nullptr;
}

// Always ascending: the same column clicked again sorts the same way again.
void TForm1::ListView1ColumnClick(TListView *Sender, int Column)
{
    SortColumn = Column;
    // Address cells also give their order as a number, read once per row:
    // the same order, without making two texts for every comparison.
    Sender->Items()->sortRows(
        Column,
        [this, Sender](RowId a, RowId b) {
            int compare = 0;
            ListView1Compare(Sender, a, b, compare);
            return compare < 0;
        },
        SortKeyOf(Sender->Items(), Column));
}

void TForm1::ListView1Compare(TListView *Sender, RowId Item1, RowId Item2, int &Compare)
{
    Compare = CompareRows(Sender->Items(), Item1, Item2, SortColumn);
}

void TForm1::Copy1Click(QObject *)
{
    CopySelectedRoute(ShownListWithSelection());
}

void TForm1::Delete1Click(QObject *)
{
    ShowOutcome(DeleteSelectedRoute(ShownListWithSelection(), Lists()));
}

void TForm1::AttachEntryPanel()
{
    EntryHandlers handlers;
    handlers.Change = [this](QLineEdit *field) { Edit1Change(field); };
    handlers.Add = [this](QObject *sender) { BitBtn1Click(sender); };
    handlers.Delete = [this](QObject *sender) { BitBtn2Click(sender); };
    handlers.KeyDown = [this](QObject *sender, int &key, Qt::KeyboardModifiers shift) { Edit1KeyDown(sender, key, shift); };
    ::AttachEntryPanel(this, *this, BitBtn3, handlers);
}

void TForm1::Edit1Change(QObject *Sender)
{
    if (auto *field = qobject_cast<QLineEdit *>(Sender))
        ApplyChangeRule(*this, field);
}

void TForm1::Edit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers)
{
    if (Key == VK_RETURN)
        BitBtn1Click(Sender);
    if (Key == VK_ESCAPE)
        std::exit(0);
}

void TForm1::BitBtn1Click(QObject *)
{
    ShowOutcome(AddRouteOfPanel(*this, Lists()));
}

void TForm1::BitBtn2Click(QObject *)
{
    ShowOutcome(DeleteRouteOfPanel(*this, Lists()));
}

void TForm1::AttachUpdateNotice()
{
    connect(BitBtn3, &QAbstractButton::clicked, this, [this] { BitBtn3Click(BitBtn3); });
    OnClick(Label9, [this] { Label9Click(Label9); });
    LinkUpdateWindow(this, &UpdateThreadHandle);
}

void TForm1::WMUpdateNotice(TMessage &Message)
{
    if (IsUpdateNotice(Message))
        Panel1->show();
}

void TForm1::BitBtn3Click(QObject *)
{
    Panel1->hide();
}

void TForm1::Label9Click(QObject *)
{
    OpenLink(this, Label9->text());
}
