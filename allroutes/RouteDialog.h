#pragma once
// The dialog that adds a route or edits one on the page of every route:
// each field is checked as it is typed, its reason shown beside it, and the
// command line it will run is shown below; OK only while every field is right.
#include "allroutes/InterfaceOffers.h"
#include "allroutes/RouteForm.h"

#include <QDialog>

#include <map>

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

    QLineEdit *destination = nullptr;
    QComboBox *gateway = nullptr;      // editable; the interface's gateways in its list
    QComboBox *interfaceChoice = nullptr;
    QLineEdit *metric = nullptr;
    QLineEdit *table = nullptr;
    QComboBox *type = nullptr;
    QCheckBox *keep = nullptr;
    QLabel *commandLine = nullptr;
    QDialogButtonBox *buttons = nullptr;
    // The reason beside each field; empty while the field is right.
    std::map<allroutes::FormField, QLabel *> problems;

private:
    void layOut();
    void fill();
    void offerGateways();
    void check();
    QLabel *problemLabel(allroutes::FormField field, const QString &name);

    allroutes::RouteForm form_;
    std::vector<allroutes::InterfaceOffer> offers_;
};
