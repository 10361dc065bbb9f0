// The status line at the foot of the window: the outcome of the last route
// command, as text a screen reader speaks and the user can select and copy;
// while the route tool runs, what runs and a button to stop it.
#include "app/Unit1.h"

#include "routes/CommandWait.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace {

QString SpokenRole()
{
    return TForm1::tr("Route command outcome");
}

} // namespace

void TForm1::CreateStatusLine()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAccessibleName(SpokenRole());
    StatusText1 = new QLabel(StatusBar1);
    StatusText1->setObjectName(QStringLiteral("StatusText1"));
    StatusText1->setFont(font());
    StatusText1->setTextFormat(Qt::PlainText);
    StatusText1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    StatusText1->setAccessibleName(SpokenRole());
    StatusBar1->addWidget(StatusText1, 1);
    // Its clicks are the one input the wait for the tool lets through.
    StatusCancel1 = new QPushButton(tr("Cancel"), StatusBar1);
    StatusCancel1->setObjectName(QStringLiteral("StatusCancel1"));
    StatusCancel1->setAccessibleDescription(tr("Stops the running route tool"));
    StatusBar1->addPermanentWidget(StatusCancel1);
    SetWaitDisplay({this, [this](const QString &text) { ShowStatus(text); }, StatusCancel1});
}

void TForm1::ShowStatus(const QString &Text)
{
    StatusText1->setText(Text);
    // The name is what a screen reader speaks; changing it announces the text.
    StatusText1->setAccessibleName(Text);
    StatusText1->setAccessibleDescription(SpokenRole());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(StatusText1, Text);
    QAccessible::updateAccessibility(&announcement);
#endif
}

void TForm1::ShowOutcome(const std::optional<CommandOutcome> &Outcome)
{
    if (Outcome)
        ShowStatus(QString::fromStdString(Outcome->text));
}
