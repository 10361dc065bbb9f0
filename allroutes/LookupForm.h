#pragma once
// "Which route?": an address (and, if wanted, a source address, an incoming
// interface and a mark) in, what the kernel would do with it out, as
// `ip route get` answers.
#include <QWidget>

#include "platform/model/Route.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class LookupForm : public QWidget {
    Q_OBJECT
public:
    explicit LookupForm(QWidget *parent = nullptr);

    // Where the route of an answer is in the list of every route.
    enum class Shown { Selected, HiddenByFilter, NotListed };
    // Told the route the table holds for the answer, to select it in the list.
    std::function<Shown(const net::Route &)> showRoute;
    // Empties the list's filter, for a route it hides.
    std::function<void()> clearFilter;

    QLineEdit *destination = nullptr;
    QLineEdit *source = nullptr;
    QLineEdit *inputInterface = nullptr;
    QLineEdit *mark = nullptr;
    QPushButton *lookUpButton = nullptr;
    QLabel *answer = nullptr;
    // Says that the list's filter hides the answer's route, with a button
    // that clears the filter; hidden otherwise.
    QLabel *hiddenByFilter = nullptr;
    QPushButton *clearFilterButton = nullptr;

    // Asks the kernel for the address in the form and shows the answer.
    void lookUp();

private:
    // The answer as the label's text and as what a screen reader speaks.
    void showAnswer(const QString &text);
    void showInList(const net::Route &route);

    std::optional<net::Route> answered_;
};
