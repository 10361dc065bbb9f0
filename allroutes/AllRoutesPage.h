#pragma once
// The page of every route the kernel holds: both families, every table, with
// a filter above the list, the policy rules and "Which route?" below it.
// It fills itself when first shown and follows the kernel from then on.
// Add…, Edit… and Delete beside the list change routes through the route
// tool; Undo puts the last change back for a while after it.
#include "allroutes/RouteLines.h"
#include "routes/RouteLists.h"

#include <QDeadlineTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AllRouteModel;
class ListView;
class LookupForm;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RouteDialog;
class UndoOffer;

namespace allroutes {
struct PlaceChange;
}

namespace net {
class NetworkSource;
struct Route;
struct Snapshot;
}

class AllRoutesPage : public QWidget {
    Q_OBJECT
public:
    // A page the first frame does not show can build its controls later:
    // when it is first shown, or when buildControls() is called.
    enum class Build { Now, WhenNeeded };
    explicit AllRoutesPage(QWidget *parent = nullptr, Build build = Build::Now);

    // Makes the filter, the lists and the buttons; nothing once they are made.
    void buildControls();
    void setVisible(bool visible) override;

    // Applies what the source changed since the rows were filled; called
    // after the source took its news.
    void showNetworkChanges(net::NetworkSource &source);
    // Puts the cursor in the filter field, its text selected.
    void focusFilter();

    // The controls, null until they are built; undo is there from the start.
    QLineEdit *filterField = nullptr;
    QLabel *filterProblem = nullptr;
    QLabel *shownCount = nullptr;
    ListView *routes = nullptr;
    AllRouteModel *rows = nullptr;
    QTabWidget *details = nullptr;
    ListView *rules = nullptr;
    LookupForm *lookup = nullptr;

    QPushButton *addButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QAction *addAction = nullptr;     // Insert, and the list's menu
    QAction *editAction = nullptr;    // F2, Enter or a double click on a row, and the menu
    QAction *deleteAction = nullptr;  // Delete, and the menu
    UndoOffer *undo = nullptr;
    // The window's lists, refreshed after every route command; the window
    // sets them before any change can run.
    RouteLists routeLists;
    // Shows the dialog and says whether it ended accepted: OK pressed and its
    // line run without a refusal; tests answer it.
    std::function<bool(RouteDialog &)> runDialog;

    void addRoute();
    void editRoute();
    void deleteRoutes();
    // Runs the offered Undo; nothing when none is offered.
    void undoLast();

    QSize minimumSizeHint() const override;

signals:
    // What a route command came to, for the status line.
    void statusText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void fitColumns();
    void fillFrom(const net::Snapshot &state);
    void refillKeeping(const net::Snapshot &state);
    void applyFilter(const QString &text);
    void sortByColumn(int column);
    void sortAgain();
    void copySelectedRoutes();
    void showRules(const net::Snapshot &state);
    void showCount();
    // Selects the route's row; false when it is not listed.
    bool select(const net::Route &route);
    // Brings the rows up to date with the source now, rather than when the
    // window next takes its news, and selects `shown` (the routes a change
    // made or put back), the first current and scrolled to; a route not
    // listed yet is selected as soon as it is, for a moment.
    void showRoutes(std::vector<net::Route> shown);
    void selectShown();
    void layOutChanges(QWidget *beside);
    void updateChangeActions();
    std::vector<net::Route> selectedRoutes() const;
    std::string interfaceName(std::uint32_t ifIndex) const;
    bool stored(const net::Route &route) const;
    // Runs one route command; its outcome's text, and whether it succeeded.
    bool run(const std::vector<std::string> &command, std::string &text);
    // Shows the dialog, which runs its line: the route it asked for, or
    // nothing when it was cancelled (a refusal is said in the dialog and the
    // status line).
    std::optional<allroutes::RouteFields> runDialogLine(RouteDialog &dialog);
    // The route in the status line's words.
    QString sentence(const net::Route &route) const;
    // The route the kernel made of a line the tool ran, as the source holds it.
    net::Route madeRoute(const allroutes::RouteFields &fields);
    QString changeText(const allroutes::PlaceChange &change) const;

    int sortColumn_ = -1;
    bool filled_ = false;
    // Routes still to select once the list shows them; the user's own
    // choice of rows drops them.
    std::vector<net::Route> toSelect_;
    QDeadlineTimer toSelectUntil_;
    bool selecting_ = false;
};
