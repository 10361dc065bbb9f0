#pragma once
// The dialog that adds a route or edits one on the page of every route:
// each field is checked as it is typed, its reason shown under it once the
// field has been touched, and the command line it will run is shown below;
// OK only while every field is right. OK runs the line with the dialog
// open: a refusal shows in the dialog, the fields as they were.
#include "allroutes/InterfaceOffers.h"
#include "allroutes/RouteForm.h"
#include "routes/CommandOutcome.h"

#include <QDialog>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class RouteDialog : public QDialog {
    Q_OBJECT
public:
    // The form's values fill the fields; Edit fixes the destination and the table.
    RouteDialog(allroutes::RouteForm form, std::vector<allroutes::InterfaceOffer> offers, QWidget *parent = nullptr);

    // The form as the fields hold it now.
    const allroutes::RouteForm &form() const { return form_; }

    // Runs the line OK asks for and gives what came of it, the dialog staying
    // open meanwhile; Done closes the dialog as accepted. Without it OK only
    // accepts.
    std::function<CommandOutcome(const std::vector<std::string> &)> runLine;
    // Whether runLine is running now.
    bool running() const { return running_; }

    QLineEdit *destination = nullptr;
    QComboBox *interfaceChoice = nullptr; // typing a name picks the interface of exactly that name first
    QComboBox *gateway = nullptr;         // editable, empty: on-link; the interface's gateways in its list
    QCheckBox *onLink = nullptr;          // the kernel's onlink flag for the gateway
    QLineEdit *metric = nullptr;
    QLineEdit *table = nullptr;
    QComboBox *type = nullptr;
    QCheckBox *keep = nullptr;
    QLabel *commandLine = nullptr;
    // What the tool says while it runs, and its refusal after; hidden when empty.
    QLabel *toolAnswer = nullptr;
    QDialogButtonBox *buttons = nullptr;
    // The reason under each field; empty and hidden while the field is right
    // or has not been touched.
    std::map<allroutes::FormField, QLabel *> problems;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void fill();
    void offerGateways();
    void stepGateway(int step);
    void touch(allroutes::FormField field);
    void check();
    void runCommand();
    void showAnswer(const QString &text, bool refusal);
    void fitHeight();
    QWidget *fieldColumn(QWidget *field, allroutes::FormField which, const QString &name);

    allroutes::RouteForm form_;
    std::vector<allroutes::InterfaceOffer> offers_;
    std::map<QObject *, allroutes::FormField> fieldOf_;
    std::set<allroutes::FormField> touched_;
    bool running_ = false;
};
