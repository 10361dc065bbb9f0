/*
 * Shows message boxes described by a DialogRequest. The public functions fill in the request and
 * pass it to Present, which gives it to the installed presenter or, when none is set, to ShowBox
 * and its modal QMessageBox. The presenter is looked up for each box, so a replacement counts from
 * the next one on.
 */
#include "widgets/Dialogs.h"

#include "widgets/Application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

// The standard buttons' texts are Qt's own, translated by Qt's translation
// where the system has it; the program's translation carries these few too,
// for a system without it.
[[maybe_unused]] constexpr const char *kStandardButtonTexts[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
};

DialogPresenter &Presenter()
{
    static DialogPresenter presenter;
    return presenter;
}

QMessageBox::Icon IconOf(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Error:
        return QMessageBox::Critical;
    case DialogIcon::Warning:
        return QMessageBox::Warning;
    case DialogIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

DialogAnswer ShowBox(const DialogRequest &request)
{
    QMessageBox box(IconOf(request.icon), request.caption, request.text);
    if (request.okCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (request.centredOnScreen) {
        // The box has no final size before it is shown; it needs one here for its centre to be
        // laid on the screen's.
        box.adjustSize();
        if (QScreen *screen = QGuiApplication::primaryScreen())
            box.move(screen->availableGeometry().center() - box.rect().center());
    }
    // Blocks until the box is answered. With both buttons, Esc arrives as Cancel through the
    // escape button set above.
    return box.exec() == QMessageBox::Ok ? DialogAnswer::Ok : DialogAnswer::Cancel;
}

DialogAnswer Present(const DialogRequest &request)
{
    return Presenter() ? Presenter()(request) : ShowBox(request);
}

QString Title()
{
    // A box asked for before the application object exists gets an empty caption.
    return Application ? Application->Title : QString();
}

} // namespace

void SetDialogPresenter(DialogPresenter presenter)
{
    Presenter() = std::move(presenter);
}

void ShowMessage(const QString &text)
{
    Present({DialogIcon::None, Title(), text});
}

void ShowErrorBox(const QString &caption, const QString &text)
{
    Present({DialogIcon::Error, caption, text});
}

DialogAnswer MessageDlgWarning(const QString &text)
{
    // The two flags ask for the OK and Cancel pair and for a place in the middle of the primary
    // screen.
    return Present({DialogIcon::Warning, QCoreApplication::translate("Dialogs", "Warning"), text, true, true});
}
