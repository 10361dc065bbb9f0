#pragma once
// "Which route?": an address (and, if wanted, a source address, an incoming
// interface and a mark) in, what the kernel would do with it out, as
// `ip route get` answers.
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace net {
struct Route;
}

class LookupForm : public QWidget {
    Q_OBJECT
public:
    explicit LookupForm(QWidget *parent = nullptr);

    // Told the route the table holds for the answer, to select it in the list.
    std::function<void(const net::Route &)> showRoute;

    QLineEdit *destination = nullptr;
    QLineEdit *source = nullptr;
    QLineEdit *inputInterface = nullptr;
    QLineEdit *mark = nullptr;
    QPushButton *lookUpButton = nullptr;
    QLabel *answer = nullptr;

    // Asks the kernel for the address in the form and shows the answer.
    void lookUp();
};
