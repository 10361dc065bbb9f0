#pragma once
// Every box the program shows goes through here, so tests can answer them.
#include <QString>

#include <functional>

enum class DialogIcon { None, Error, Warning };
enum class DialogAnswer { Ok, Cancel };

struct DialogRequest {
    DialogIcon icon = DialogIcon::None;
    QString caption;
    QString text;
    bool okCancel = false;   // OK and Cancel, OK the default, Esc cancels
    bool centredOnScreen = false;
};

using DialogPresenter = std::function<DialogAnswer(const DialogRequest &)>;

// Replaces the real boxes (tests); an empty presenter restores them.
void SetDialogPresenter(DialogPresenter presenter);

// Plain message box: the text, one OK button, the application title as caption.
void ShowMessage(const QString &text);
// The standard error box for exceptions: error icon, OK button.
void ShowErrorBox(const QString &caption, const QString &text);
// Warning confirmation with OK and Cancel.
DialogAnswer MessageDlgWarning(const QString &text);
