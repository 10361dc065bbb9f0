#pragma once
// The application object: title, the error box for exceptions that reach the
// message loop, and the platform's exception class.
#include <QApplication>
#include <QString>

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
};

// Raised when a text is not a decimal integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Decimal conversion that raises EConvertError ("'x' is not a valid integer value").
int StrToInt(const std::string &text);

class TrellithApplication : public QApplication {
    Q_OBJECT
public:
    TrellithApplication(int &argc, char **argv);

    QString Title;   // caption of the plain message boxes and the task bar
    // Shows an exception in the standard error box: its message, the title as caption.
    void ShowException(const std::exception *e);

    bool notify(QObject *receiver, QEvent *event) override;
};

// The application object, set while it exists.
extern TrellithApplication *Application;
