#include "allroutes/RouteDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using allroutes::FormField;

RouteDialog::RouteDialog(allroutes::RouteForm form, std::vector<allroutes::InterfaceOffer> offers, QWidget *parent)
    : QDialog(parent), form_(std::move(form)), offers_(std::move(offers))
{
    setWindowTitle(form_.mode() == allroutes::RouteForm::Mode::Add ? tr("Add Route") : tr("Edit Route"));
    layOut();
    fill();
    check();
}

QLabel *RouteDialog::problemLabel(FormField field, const QString &name)
{
    auto *label = new QLabel(this);
    label->setAccessibleName(tr("%1 problem").arg(name));
    label->setStyleSheet(QStringLiteral("color: #b00000"));
    problems[field] = label;
    return label;
}

void RouteDialog::layOut()
{
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    const auto row = [&](const QString &caption, const QString &name, QWidget *field, FormField which) {
        field->setAccessibleName(name);
        auto *line = new QHBoxLayout;
        line->addWidget(field, 1);
        line->addWidget(problemLabel(which, name), 1);
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addRow(label, line);
    };
    destination = new QLineEdit(this);
    destination->setObjectName(QStringLiteral("routeDestination"));
    destination->setPlaceholderText(tr("10.1.0.0/16 or 2001:db8::/48"));
    row(tr("&Destination prefix:"), tr("Destination prefix"), destination, FormField::Destination);
    interfaceChoice = new QComboBox(this);
    interfaceChoice->setObjectName(QStringLiteral("routeInterface"));
    interfaceChoice->addItem(tr("(none)"));
    for (const allroutes::InterfaceOffer &offer : offers_)
        interfaceChoice->addItem(QString::fromStdString(offer.name));
    row(tr("&Interface:"), tr("Interface"), interfaceChoice, FormField::Interface);
    gateway = new QComboBox(this);
    gateway->setObjectName(QStringLiteral("routeGateway"));
    gateway->setEditable(true);
    gateway->setInsertPolicy(QComboBox::NoInsert);
    row(tr("&Gateway:"), tr("Gateway"), gateway, FormField::Gateway);
    metric = new QLineEdit(this);
    metric->setObjectName(QStringLiteral("routeMetric"));
    metric->setPlaceholderText(tr("the kernel's default"));
    row(tr("&Metric:"), tr("Metric"), metric, FormField::Metric);
    table = new QLineEdit(this);
    table->setObjectName(QStringLiteral("routeTable"));
    table->setPlaceholderText(QStringLiteral("main"));
    row(tr("&Table:"), tr("Table"), table, FormField::Table);
    type = new QComboBox(this);
    type->setObjectName(QStringLiteral("routeType"));
    for (const QString &name : allroutes::FormTypes())
        type->addItem(name);
    row(tr("T&ype:"), tr("Type"), type, FormField::Type);
    keep = new QCheckBox(tr("&Keep after restart"), this);
    keep->setObjectName(QStringLiteral("routeKeep"));
    keep->setAccessibleName(tr("Keep after restart"));
    fields->addRow(QString(), keep);
    layout->addLayout(fields);

    commandLine = new QLabel(this);
    commandLine->setObjectName(QStringLiteral("routeCommandLine"));
    commandLine->setTextFormat(Qt::PlainText);
    commandLine->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    commandLine->setAccessibleName(tr("Command line"));
    commandLine->setFont(QFont(QStringLiteral("monospace")));
    auto *commandCaption = new QLabel(tr("Runs:"), this);
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(commandCaption);
    commandRow->addWidget(commandLine, 1);
    layout->addLayout(commandRow);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("Run the command"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setTabOrder(destination, interfaceChoice);
    setTabOrder(interfaceChoice, gateway);
    setTabOrder(gateway, metric);
    setTabOrder(metric, table);
    setTabOrder(table, type);
    setTabOrder(type, keep);
    setTabOrder(keep, buttons);
}

void RouteDialog::fill()
{
    const allroutes::FormValues &values = form_.values;
    destination->setText(values.destination);
    const int chosen = interfaceChoice->findText(values.interfaceName);
    interfaceChoice->setCurrentIndex(values.interfaceName.isEmpty() || chosen < 0 ? 0 : chosen);
    offerGateways();
    gateway->setEditText(values.gateway);
    metric->setText(values.metric);
    table->setText(values.table);
    type->setCurrentIndex(std::max(0, type->findText(values.type)));
    keep->setChecked(values.keep);
    const bool editing = form_.mode() == allroutes::RouteForm::Mode::Edit;
    destination->setReadOnly(editing);
    table->setReadOnly(editing);
    // CHANGE keeps a stored route stored.
    keep->setEnabled(!(editing && values.keep));

    for (QLineEdit *field : {destination, metric, table})
        connect(field, &QLineEdit::textChanged, this, &RouteDialog::check);
    connect(gateway, &QComboBox::editTextChanged, this, &RouteDialog::check);
    connect(destination, &QLineEdit::textChanged, this, &RouteDialog::offerGateways);
    connect(interfaceChoice, &QComboBox::currentIndexChanged, this, [this] {
        offerGateways();
        check();
    });
    connect(type, &QComboBox::currentIndexChanged, this, &RouteDialog::check);
    connect(keep, &QCheckBox::toggled, this, &RouteDialog::check);
}

// The chosen interface's gateways of the destination's family fill the
// gateway's list; what is typed stays.
void RouteDialog::offerGateways()
{
    const QString typed = gateway->currentText();
    const auto prefix = net::ParsePrefix(destination->text().trimmed().toStdString());
    QStringList offered;
    for (const allroutes::InterfaceOffer &offer : offers_) {
        if (QString::fromStdString(offer.name) != interfaceChoice->currentText() || interfaceChoice->currentIndex() == 0)
            continue;
        for (const net::Address &address : offer.gateways) {
            if (!prefix || prefix->address.family == address.family)
                offered.append(QString::fromStdString(net::AddressText(address)));
        }
    }
    const QSignalBlocker quiet(gateway);
    gateway->clear();
    gateway->addItems(offered);
    gateway->setEditText(typed);
    gateway->lineEdit()->setPlaceholderText(offered.isEmpty() ? tr("none: on-link")
                                                              : tr("%1 (the interface's gateway)").arg(offered.first()));
}

void RouteDialog::check()
{
    allroutes::FormValues &values = form_.values;
    values.destination = destination->text();
    values.gateway = gateway->currentText();
    values.interfaceName = interfaceChoice->currentIndex() > 0 ? interfaceChoice->currentText() : QString();
    values.metric = metric->text();
    values.table = table->text();
    values.type = type->currentText();
    values.keep = keep->isChecked();
    for (const auto &[field, label] : problems) {
        const QString problem = form_.problem(field);
        label->setText(problem);
        label->setAccessibleDescription(problem);
    }
    const std::vector<std::string> command = form_.command();
    commandLine->setText(QString::fromStdString(allroutes::LineText(command)));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!command.empty());
}
