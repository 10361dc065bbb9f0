#pragma once
// The page of every route the kernel holds: both families, every table, with
// a filter above the list, the policy rules and "Which route?" below it.
// It fills itself when first shown and follows the kernel from then on.
#include <QWidget>

#include <vector>

class AllRouteModel;
class ListView;
class LookupForm;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace net {
class NetworkSource;
struct Route;
struct Snapshot;
}

class AllRoutesPage : public QWidget {
    Q_OBJECT
public:
    explicit AllRoutesPage(QWidget *parent = nullptr);

    // Applies what the source changed since the rows were filled; called
    // after the source took its news.
    void showNetworkChanges(net::NetworkSource &source);
    // Puts the cursor in the filter field, its text selected.
    void focusFilter();

    QLineEdit *filterField = nullptr;
    QLabel *filterProblem = nullptr;
    QLabel *shownCount = nullptr;
    ListView *routes = nullptr;
    AllRouteModel *rows = nullptr;
    QTabWidget *details = nullptr;
    ListView *rules = nullptr;
    LookupForm *lookup = nullptr;

    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void fillFrom(const net::Snapshot &state);
    void refillKeeping(const net::Snapshot &state);
    void applyFilter(const QString &text);
    void sortByColumn(int column);
    void sortAgain();
    void copySelectedRoutes();
    void showRules(const net::Snapshot &state);
    void showCount();
    void select(const net::Route &route);

    int sortColumn_ = -1;
    bool filled_ = false;
};
