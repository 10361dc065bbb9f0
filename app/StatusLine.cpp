// The status line at the foot of the window: the outcome of the last route
// command, as text a screen reader speaks and the user can select and copy.
#include "app/Unit1.h"

#include <QAccessible>
#include <QLabel>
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
}

void TForm1::ShowOutcome(const std::optional<CommandOutcome> &Outcome)
{
    if (!Outcome)
        return;
    const QString text = QString::fromStdString(Outcome->text);
    StatusText1->setText(text);
    // The name is what a screen reader speaks; changing it announces the outcome.
    StatusText1->setAccessibleName(text);
    StatusText1->setAccessibleDescription(SpokenRole());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(StatusText1, text);
    QAccessible::updateAccessibility(&announcement);
#endif
}
