// The status line at the foot of the window: the outcome of the last route
// command, as text a screen reader speaks and the user can select and copy;
// while the route tool runs, what runs and a button to stop it.
#include "app/MainWindow.h"

#include "allroutes/AllRoutesPage.h"
#include "allroutes/UndoOffer.h"
#include "routes/CommandWait.h"
#include "widgets/Labels.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace {

// The most lines the status line grows to for a long outcome.
constexpr int kOutcomeLines = 3;

QString SpokenRole()
{
    return MainWindow::tr("Route command outcome");
}

} // namespace

void MainWindow::createStatusLine()
{
    statusLine = statusBar();
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setSizeGripEnabled(false);
    statusLine->setAccessibleName(SpokenRole());
    commandOutcome = new QLabel(statusLine);
    commandOutcome->setObjectName(QStringLiteral("commandOutcome"));
    commandOutcome->setFont(font());
    commandOutcome->setTextFormat(Qt::PlainText);
    commandOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    commandOutcome->setAccessibleName(SpokenRole());
    FitWrappedText(commandOutcome, kOutcomeLines);
    statusLine->addWidget(commandOutcome, 1);
    // Its clicks are the one input the wait for the tool lets through.
    cancelCommandButton = new QPushButton(tr("Cancel"), statusLine);
    cancelCommandButton->setObjectName(QStringLiteral("cancelCommandButton"));
    cancelCommandButton->setAccessibleDescription(tr("Stops the running route tool"));
    statusLine->addPermanentWidget(cancelCommandButton);
    SetWaitDisplay({this, [this](const QString &text) { showStatus(text); }, cancelCommandButton});
}

// The All Routes page's changes say what they came to here, and their Undo
// waits here for a while.
void MainWindow::attachUndo()
{
    allRoutesPage->routeLists = routeLists();
    connect(allRoutesPage, &AllRoutesPage::statusText, this, &MainWindow::showStatus);
    undoButton = new QPushButton(tr("Undo"), statusLine);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    undoButton->setAccessibleName(tr("Undo"));
    undoButton->setAccessibleDescription(tr("Puts back the last change made on the All Routes page (Ctrl+Z)"));
    undoButton->setToolTip(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
    undoButton->hide();
    statusLine->addPermanentWidget(undoButton);
    undoAction = new QAction(tr("Undo"), this);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcut(QKeySequence::Undo);
    undoAction->setEnabled(false);
    addAction(undoAction);
    connect(undoButton, &QPushButton::clicked, undoAction, &QAction::trigger);
    connect(undoAction, &QAction::triggered, allRoutesPage, &AllRoutesPage::undoLast);
    connect(allRoutesPage->undo, &UndoOffer::offerChanged, this, [this](bool offered) {
        undoAction->setEnabled(offered);
        undoButton->setVisible(offered);
    });
}

void MainWindow::showStatus(const QString &Text)
{
    commandOutcome->setText(Text);
    // A long outcome takes a line or two more rather than being cut off.
    FitWrappedText(commandOutcome, kOutcomeLines);
    // The name is what a screen reader speaks; changing it announces the text.
    commandOutcome->setAccessibleName(Text);
    commandOutcome->setAccessibleDescription(SpokenRole());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(commandOutcome, Text);
    QAccessible::updateAccessibility(&announcement);
#endif
}

void MainWindow::showOutcome(const std::optional<CommandOutcome> &Outcome)
{
    if (Outcome)
        showStatus(QString::fromStdString(Outcome->text));
}
