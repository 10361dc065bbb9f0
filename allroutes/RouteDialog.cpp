/*
 * Builds the dialog for adding or editing one route and keeps a form object in step with its
 * widgets. Each change of a widget runs through check(), which copies the widgets into the form,
 * shows the problems of the fields touched so far and rebuilds the command line. An empty command
 * means the form cannot be run and keeps OK disabled. OK passes the command to the runLine
 * callback; success closes the dialog, while a refusal is shown and leaves it open. The
 * constructor depends on its order: widgets first, then values and connections, then the first
 * check.
 */
#include "allroutes/RouteDialog.h"

#include "routes/CommandWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

using allroutes::FormField;

namespace {

const QString kProblemStyle = QStringLiteral("color: #b00000");

// The interface list's keyboard search: as the list's own, but a name typed
// whole picks the interface of exactly that name, not a longer one that
// starts with it ("wan1" is wan1, not wan1p).
class ExactFirstView : public QListView {
public:
    using QListView::QListView;

    void keyboardSearch(const QString &search) override
    {
        // Gathered as the list gathers it: keys typed within the interval.
        if (search.isEmpty() || !typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval())
            typed_.clear();
        // The text is gathered a second time because the base class keeps its own to itself. With
        // "wan1p" listed before "wan1", the keys w, a, n and 1 can stop the base search at
        // "wan1p", while typed_ holds "wan1" for the exact match.
        typed_ += search;
        // Restarted with each key, so the interval counts from the last key and not from the
        // first.
        typedAt_.start();
        // The list's own search goes first, so an exact match found below has the last word, and
        // without one the usual prefix search stands.
        QListView::keyboardSearch(search);
        if (typed_.isEmpty() || !model())
            return;
        // The match runs without wrapping, so it must start at the first row to cover the whole
        // list.
        const QModelIndex first = model()->index(0, modelColumn(), rootIndex());
        const Qt::MatchFlags exactly = Qt::MatchFixedString;
        // MatchFixedString alone ignores case. The case-sensitive round comes first, so that of
        // "LAN" and "lan" the one typed is chosen when both exist.
        for (const Qt::MatchFlags flags : {exactly | Qt::MatchCaseSensitive, exactly}) {
            const QModelIndexList exact = model()->match(first, Qt::DisplayRole, typed_, 1, flags);
            if (!exact.isEmpty()) {
                setCurrentIndex(exact.front());
                return;
            }
        }
    }

private:
    QString typed_;
    QElapsedTimer typedAt_;
};

// The fields whose problems may change when a field changes, itself first.
std::vector<FormField> Affected(FormField field)
{
    switch (field) {
    case FormField::Destination:
        return {FormField::Destination, FormField::Gateway};
    case FormField::Gateway:
    case FormField::Interface:
        // Gateway and interface are judged together, so each brings the other along: a change of
        // the interface also brings up a problem with the gateway.
        return {field, field == FormField::Gateway ? FormField::Interface : FormField::Gateway};
    case FormField::Type:
        return {FormField::Type, FormField::Gateway, FormField::Interface};
    case FormField::Metric:
    case FormField::Table:
        break;
    }
    return {field};
}

QString UnicastName()
{
    return QString::fromStdString(net::RouteNames::type(net::RouteType::Unicast));
}

} // namespace

RouteDialog::RouteDialog(allroutes::RouteForm form, std::vector<allroutes::InterfaceOffer> offers, QWidget *parent)
    : QDialog(parent), form_(std::move(form)), offers_(std::move(offers))
{
    setWindowTitle(form_.mode() == allroutes::RouteForm::Mode::Add ? tr("Add Route") : tr("Edit Route"));
    // Reads the member, since the parameter has been moved from. The networks must be in the form
    // before check() first asks it for a command.
    for (const allroutes::InterfaceOffer &offer : offers_)
        form_.networks[offer.name] = offer.networks;
    layOut();
    fill();
    check();
}

// The field with its problem under it, so that a problem never takes the
// field's width.
QWidget *RouteDialog::fieldColumn(QWidget *field, FormField which, const QString &name)
{
    auto *column = new QWidget(this);
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(field);
    auto *problem = new QLabel(column);
    problem->setAccessibleName(tr("%1 problem").arg(name));
    problem->setStyleSheet(kProblemStyle);
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    problem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    problem->hide();
    lines->addWidget(problem);
    // check() finds the label through this map, so a field without an entry would never show its
    // problem.
    problems[which] = problem;
    return column;
}

void RouteDialog::layOut()
{
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    // Every field as wide as the column, whatever its kind.
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // field is the widget that is named, watched and reached by the caption's mnemonic; shown is
    // what stands in the row. They differ only for the gateway, whose row also holds the on-link
    // box.
    const auto row = [&](const QString &caption, const QString &name, QWidget *field, QWidget *shown, FormField which) {
        field->setAccessibleName(name);
        fieldOf_[field] = which;
        field->installEventFilter(this);
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addRow(label, fieldColumn(shown ? shown : field, which, name));
    };
    destination = new QLineEdit(this);
    destination->setObjectName(QStringLiteral("routeDestination"));
    destination->setPlaceholderText(tr("10.1.0.0/16 or 2001:db8::/48"));
    destination->setMinimumWidth(destination->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    row(tr("&Destination prefix:"), tr("Destination prefix"), destination, nullptr, FormField::Destination);
    interfaceChoice = new QComboBox(this);
    interfaceChoice->setObjectName(QStringLiteral("routeInterface"));
    interfaceChoice->setView(new ExactFirstView(interfaceChoice));
    // Entry 0 stands for no interface, so real names start at 1. fill(), offerGateways() and
    // check() all rely on this position.
    interfaceChoice->addItem(tr("(none)"));
    for (const allroutes::InterfaceOffer &offer : offers_)
        interfaceChoice->addItem(QString::fromStdString(offer.name));
    row(tr("&Interface:"), tr("Interface"), interfaceChoice, nullptr, FormField::Interface);
    gateway = new QComboBox(this);
    gateway->setObjectName(QStringLiteral("routeGateway"));
    gateway->setEditable(true);
    // Without this, pressing Enter in the field would add the typed text to the list of offered
    // gateways.
    gateway->setInsertPolicy(QComboBox::NoInsert);
    gateway->lineEdit()->setPlaceholderText(tr("none: on-link"));
    gateway->lineEdit()->installEventFilter(this);
    // The editable box has a line edit that is an object of its own. Entered under the same field,
    // its events are treated as the gateway's.
    fieldOf_[gateway->lineEdit()] = FormField::Gateway;
    onLink = new QCheckBox(tr("O&n-link"), this);
    onLink->setObjectName(QStringLiteral("routeOnLink"));
    onLink->setAccessibleName(tr("On-link"));
    onLink->setAccessibleDescription(tr("The gateway is on the interface's link even outside its networks"));
    auto *gatewayLine = new QWidget(this);
    auto *gatewayParts = new QHBoxLayout(gatewayLine);
    gatewayParts->setContentsMargins(0, 0, 0, 0);
    gatewayParts->addWidget(gateway, 1);
    gatewayParts->addWidget(onLink);
    row(tr("&Gateway:"), tr("Gateway"), gateway, gatewayLine, FormField::Gateway);
    metric = new QLineEdit(this);
    metric->setObjectName(QStringLiteral("routeMetric"));
    metric->setPlaceholderText(tr("the kernel's default"));
    row(tr("&Metric:"), tr("Metric"), metric, nullptr, FormField::Metric);
    table = new QLineEdit(this);
    table->setObjectName(QStringLiteral("routeTable"));
    table->setPlaceholderText(QStringLiteral("main"));
    row(tr("&Table:"), tr("Table"), table, nullptr, FormField::Table);
    type = new QComboBox(this);
    type->setObjectName(QStringLiteral("routeType"));
    for (const QString &name : allroutes::FormTypes())
        type->addItem(name);
    row(tr("T&ype:"), tr("Type"), type, nullptr, FormField::Type);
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
    // A long line wraps rather than widen the dialog as it is typed.
    commandLine->setWordWrap(true);
    commandLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *commandCaption = new QLabel(tr("Runs:"), this);
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(commandCaption, 0, Qt::AlignTop);
    commandRow->addWidget(commandLine, 1);
    layout->addLayout(commandRow);

    toolAnswer = new QLabel(this);
    toolAnswer->setObjectName(QStringLiteral("routeToolAnswer"));
    toolAnswer->setTextFormat(Qt::PlainText);
    toolAnswer->setWordWrap(true);
    toolAnswer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    toolAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    toolAnswer->setAccessibleName(tr("The route tool's answer"));
    toolAnswer->hide();
    layout->addWidget(toolAnswer);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("Run the command"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RouteDialog::runCommand);
    // While the tool runs, Cancel stops it (CommandWait) and the dialog stays.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        if (!running_)
            reject();
    });

    setTabOrder(destination, interfaceChoice);
    setTabOrder(interfaceChoice, gateway);
    setTabOrder(gateway, onLink);
    setTabOrder(onLink, metric);
    setTabOrder(metric, table);
    setTabOrder(table, type);
    setTabOrder(type, keep);
    setTabOrder(keep, buttons);
}

// The values are set before the signals are connected, so that filling the dialog touches no field
// and a new dialog does not open with problems showing.
void RouteDialog::fill()
{
    const allroutes::FormValues &values = form_.values;
    destination->setText(values.destination);
    const int chosen = interfaceChoice->findText(values.interfaceName);
    // findText gives -1 for an interface that is not among the offers; the choice then falls back
    // to "(none)".
    interfaceChoice->setCurrentIndex(values.interfaceName.isEmpty() || chosen < 0 ? 0 : chosen);
    // Needs the destination and the interface already in place, because both decide what is
    // offered. The gateway's text is set after it.
    offerGateways();
    gateway->setEditText(values.gateway);
    onLink->setChecked(values.onLink);
    metric->setText(values.metric);
    table->setText(values.table);
    type->setCurrentIndex(std::max(0, type->findText(values.type)));
    keep->setChecked(values.keep);
    const bool editing = form_.mode() == allroutes::RouteForm::Mode::Edit;
    destination->setReadOnly(editing);
    table->setReadOnly(editing);
    // CHANGE keeps a stored route stored.
    keep->setEnabled(!(editing && values.keep));

    // Makes one handler per field. The inner lambda copies this and the field, so it remains valid
    // after fill() has returned.
    const auto changed = [this](FormField field) {
        return [this, field] {
            touch(field);
            check();
        };
    };
    connect(destination, &QLineEdit::textChanged, this, changed(FormField::Destination));
    connect(metric, &QLineEdit::textChanged, this, changed(FormField::Metric));
    connect(table, &QLineEdit::textChanged, this, changed(FormField::Table));
    connect(gateway, &QComboBox::editTextChanged, this, changed(FormField::Gateway));
    connect(onLink, &QCheckBox::toggled, this, changed(FormField::Gateway));
    connect(destination, &QLineEdit::textChanged, this, &RouteDialog::offerGateways);
    // The list is refilled before the check, and the interface's handler touches the gateway as
    // well through Affected().
    connect(interfaceChoice, &QComboBox::currentIndexChanged, this, [this] {
        offerGateways();
        touch(FormField::Interface);
        check();
    });
    connect(type, &QComboBox::currentIndexChanged, this, changed(FormField::Type));
    // Touches no field: the choice changes only the command line, which check() rebuilds.
    connect(keep, &QCheckBox::toggled, this, &RouteDialog::check);
}

// The chosen interface's gateways of the destination's family fill the
// gateway's list, none of them chosen: what is typed stays, and an empty
// field stays on-link until the user picks one.
void RouteDialog::offerGateways()
{
    const QString typed = gateway->currentText();
    const auto prefix = net::ParsePrefix(destination->text().trimmed().toStdString());
    const auto host = net::ParseAddress(destination->text().trimmed().toStdString());
    // A destination that is neither a prefix nor an address, such as one half typed, gives no
    // family, and the gateways of both families are offered.
    const net::Family family = prefix ? prefix->address.family : host ? host->family : net::Family::None;
    QStringList offered;
    for (const allroutes::InterfaceOffer &offer : offers_) {
        // Entry 0 is tested by position, so its caption cannot be taken for an interface's name.
        if (QString::fromStdString(offer.name) != interfaceChoice->currentText() || interfaceChoice->currentIndex() == 0)
            continue;
        for (const net::Address &address : offer.gateways) {
            if (family == net::Family::None || family == address.family)
                offered.append(QString::fromStdString(net::AddressText(address)));
        }
    }
    // Refilling changes the edit text several times. Unblocked, each change would touch the
    // gateway and run check(), showing problems the user did not cause.
    const QSignalBlocker quiet(gateway);
    gateway->clear();
    gateway->addItems(offered);
    // Adding items to an empty box selects the first one, which would put a gateway nobody chose
    // into the field.
    gateway->setCurrentIndex(-1);
    gateway->setEditText(typed);
}

// Down and Up go through the offered gateways from what the field says.
void RouteDialog::stepGateway(int step)
{
    if (gateway->count() == 0)
        return;
    const int at = gateway->findText(gateway->currentText());
    // With three gateways and a text that is not among them, Down goes to 0 and Up to 2. From 2,
    // Down gives 3, which is out of range, so the field stays: there is no wrapping round.
    const int next = at < 0 ? (step > 0 ? 0 : gateway->count() - 1) : at + step;
    if (next < 0 || next >= gateway->count())
        return;
    gateway->setCurrentIndex(next);
    // Signals are not blocked here, so a step counts as a change by the user and runs the
    // gateway's handler.
    gateway->setEditText(gateway->itemText(next));
}

// Watches the fields entered in fieldOf_ for two things: losing the focus, which lets a field's
// problems appear, and the arrow keys in the gateway. Focus events are passed on afterwards, since
// the widgets need them too.
bool RouteDialog::eventFilter(QObject *watched, QEvent *event)
{
    const auto field = fieldOf_.find(watched);
    if (field == fieldOf_.end())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Leaving a field touches it; a popup or another window taking the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            touch(field->second);
            check();
        }
    } else if (event->type() == QEvent::KeyPress && field->second == FormField::Gateway) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only the bare arrows are taken, so Alt+Down still opens the list. Returning true keeps
        // the box from making a step of its own as well.
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            stepGateway(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Fields are only added to the set here, so once touched a field goes on showing its problems
// while the dialog lives.
void RouteDialog::touch(FormField field)
{
    for (FormField affected : Affected(field))
        touched_.insert(affected);
}

// Brings form and display in line with the widgets. It can be called at any time after layOut()
// and touches no field itself, which is why the constructor can use it without bringing up
// problems.
void RouteDialog::check()
{
    // A route without a next hop has no gateway or interface: the fields
    // rest, keeping what they hold for a change back to unicast.
    const bool nextHop = type->currentText() == UnicastName();
    for (QWidget *field : {static_cast<QWidget *>(interfaceChoice), static_cast<QWidget *>(gateway)})
        field->setEnabled(nextHop);
    allroutes::FormValues &values = form_.values;
    values.destination = destination->text();
    values.gateway = nextHop ? gateway->currentText() : QString();
    values.interfaceName = nextHop && interfaceChoice->currentIndex() > 0 ? interfaceChoice->currentText() : QString();
    values.onLink = nextHop && onLink->isChecked();
    values.metric = metric->text();
    values.table = table->text();
    values.type = type->currentText();
    values.keep = keep->isChecked();
    // Asks the form, so it has to come after the values above have been written.
    onLink->setEnabled(form_.onLinkApplies());
    for (const auto &[field, label] : problems) {
        // An untouched field shows nothing even when the form finds a problem with it; OK is
        // disabled all the same if no command results.
        const QString problem = touched_.contains(field) ? form_.problem(field) : QString();
        label->setText(problem);
        label->setAccessibleDescription(problem);
        label->setVisible(!problem.isEmpty());
    }
    const std::vector<std::string> command = form_.command();
    commandLine->setText(QString::fromStdString(allroutes::LineText(command)));
    // running_ is part of the test because a field changed during a run also comes through here
    // and must not enable OK again.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!command.empty() && !running_);
    fitHeight();
}

void RouteDialog::showAnswer(const QString &text, bool refusal)
{
    toolAnswer->setText(text);
    toolAnswer->setStyleSheet(refusal ? kProblemStyle : QString());
    toolAnswer->setVisible(!text.isEmpty());
    fitHeight();
}

// A window's minimum size does not follow its wrapped texts' heights: the
// dialog grows to show every line of them at its width.
void RouteDialog::fitHeight()
{
    // Before the dialog is shown there is no final width to measure the wrapped texts at.
    if (!isVisible() || !layout())
        return;
    // The texts have just changed, so the layout is brought up to date before it is measured.
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    // Only grows: with 420 needed, a height of 380 becomes 420, but with 350 needed it stays 380,
    // so the window does not jump as problems come and go.
    if (needed > height())
        resize(width(), needed);
}

// Runs the current command once and decides by its outcome whether the dialog closes. While
// running_ is set, a second call returns at once and Cancel does not close the dialog.
void RouteDialog::runCommand()
{
    const std::vector<std::string> command = form_.command();
    if (running_ || command.empty())
        return;
    // Without a callback the dialog only accepts, and nothing has been run.
    if (!runLine) {
        accept();
        return;
    }
    running_ = true;
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    showAnswer({}, false);
    CommandOutcome outcome;
    {
        // The inner block limits the wait display to the run, so it is gone before the outcome is
        // shown.
        const DialogWaitDisplay shown([this](const QString &text) { showAnswer(text, false); },
                                      buttons->button(QDialogButtonBox::Cancel));
        outcome = runLine(command);
    }
    // Cleared before check(), which reads it to decide whether OK may be pressed again.
    running_ = false;
    check();
    if (outcome.kind == CommandOutcome::Done) {
        showAnswer({}, false);
        accept();
        return;
    }
    // The fields keep their contents, so the user can correct them and run the line again.
    showAnswer(QString::fromStdString(outcome.text), true);
}
