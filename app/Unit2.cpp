/*
 * Builds the About window from code: a header with product, version and web address, and below it
 * a list of other products with links. The constructor creates the controls and then fills in the
 * version read from the running executable, in that order because the second step writes to labels
 * made by the first. A link's visible text is also its target, so the click handlers open whatever
 * the label shows. Each time the program shows the window, it is centred over the main window if
 * there is one.
 */
#include "app/Unit2.h"

#include "platform/ExePath.h"
#include "app/Unit1.h"
#include "app/Version.h"
#include "widgets/Controls.h"
#include "widgets/Labels.h"
#include "widgets/OpenLink.h"

#include <QApplication>

#include <QFrame>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

// Starts out null; the constructor and destructor below leave it untouched.
TForm2 *Form2 = nullptr;

namespace {

// The page is appended to MakerUrl(), so it starts without a slash. The description is only marked
// for translation here and goes through tr() when its label is made.
struct Product {
    const char *name;
    const char *page;   // under the maker's web address
    const char *description;
};

// The maker's other products, in the order the panel lists them.
const Product kProducts[] = {
    {"Lanterna", "products/lanterna/", QT_TRANSLATE_NOOP("TForm2", "Watches the hosts of a local network and lights up the ones that stop answering.")},
    {"Portwise", "products/portwise/", QT_TRANSLATE_NOOP("TForm2", "Lists the open TCP and UDP ports of a machine and the programs that hold them.")},
    {"Tallyman", "products/tallyman/", QT_TRANSLATE_NOOP("TForm2", "Counts the traffic of every network interface and keeps a tally for each day.")},
    {"Namewell", "products/namewell/", QT_TRANSLATE_NOOP("TForm2", "Asks several DNS servers the same question at once and compares their answers.")},
    {"Hopscope", "products/hopscope/", QT_TRANSLATE_NOOP("TForm2", "Traces the path to a host and shows the delay and loss of every hop on the way.")},
    {"Leasebook", "products/leasebook/", QT_TRANSLATE_NOOP("TForm2", "Reads the leases of a DHCP server and shows which machine holds which address.")},
    {"Wirecheck", "products/wirecheck/", QT_TRANSLATE_NOOP("TForm2", "Checks the links of a machine: speed, duplex and the error counts of each one.")},
    {"Subnetter", "products/subnetter/", QT_TRANSLATE_NOOP("TForm2", "Splits an address range into subnets and prints their masks and host ranges.")},
};

// The result ends with a slash whether or not the configured address does, so a product page can
// be appended directly.
QString MakerUrl()
{
    QString url = QStringLiteral(TRELLITH_MAKER_URL);
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

// A link of this window is reachable with Tab and opens with Enter too.
void MakeAboutLink(QLabel *label, bool italic)
{
    QFont font = label->font();
    font.setItalic(italic);
    label->setFont(font);
    MakeLink(label);
    // Set after MakeLink so that this policy is the one that stands. A link takes focus from Tab,
    // not from a mouse click.
    label->setFocusPolicy(Qt::TabFocus);
}

// The main window, which the About window is centred over.
const QWidget *MainWindow()
{
    // Finds the window by type among the top-level widgets, so no pointer to it has to be passed
    // in. Null when none exists, and showEvent then leaves the position alone.
    for (const QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<const TForm1 *>(widget))
            return widget;
    return nullptr;
}

// The parent owns the panel, and the geometry is in the parent's coordinates.
QFrame *BevelPanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(geometry);
    return panel;
}

} // namespace

TForm2::TForm2(QWidget *Owner) : QDialog(Owner)
{
    CreateControls();
    FormCreate(this);
}

TForm2::~TForm2() = default;

void TForm2::CreateControls()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("About"));
    setFont(TimesFont(8));
    // Replaces the whole set of flags: a title bar with system menu and close button, without
    // minimize or maximize hints.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(768, 495);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel2->setLineWidth(1);
    Panel2->setAccessibleName(tr("About Trellith"));
    // Without margins Panel2 covers the whole window, so the fixed coordinates of the panels
    // inside it count from the window's corner.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Panel2);

    // The header: product, version, the maker's notice and web address.
    Panel3 = BevelPanel(Panel2, "Panel3", QRect(8, 8, 753, 129));
    Panel3->setAccessibleName(tr("Product"));
    Label6 = PlacedLabel(Panel3, QStringLiteral("Label6"), QStringLiteral("Trellith"), 10, 10, TimesFont(22, true));
    Label7 = PlacedLabel(Panel3, QStringLiteral("Label7"), tr("Version"), 10, 50, TimesFont(14));
    StaticText1 = PlacedLabel(Panel3, QStringLiteral("StaticText1"), tr("Freeware by Example Tools"),
                              10, 74, QFont(QStringLiteral("MS Sans Serif"), 10));
    StaticText1->setFixedSize(203, 20);
    Label8 = PlacedLabel(Panel3, QStringLiteral("Label8"), MakerUrl(), 10, 96, TimesFont(12));
    MakeAboutLink(Label8, false);
    OnClick(Label8, [this] { Label8Click(Label8); });

    // The maker's other products, one entry every 40 pixels.
    Panel1 = BevelPanel(Panel2, "Panel1", QRect(8, 144, 753, 345));
    Panel1->setAccessibleName(tr("Other products"));
    // Pairs each table entry with the member that keeps its link. Both arrays and kProducts must
    // stay the same length and order as the loop's count of 8.
    QLabel **links[] = {&Label18, &Label19, &Label20, &Label21, &Label22, &Label23, &Label24, &Label27};
    const char *linkNames[] = {"Label18", "Label19", "Label20", "Label21", "Label22", "Label23", "Label24", "Label27"};
    for (int i = 0; i < 8; ++i) {
        const Product &product = kProducts[i];
        // The first entry starts at 8 and the last, with i = 7, at 288; its link at 306 still fits
        // in the panel's 345 pixels.
        const int y = 8 + 40 * i;
        PlacedLabel(Panel1, QStringLiteral("Label%1").arg(30 + i), QString::fromLatin1(product.name), 10, y,
                    TimesFont(10, true));
        QLabel *link = PlacedLabel(Panel1, QString::fromLatin1(linkNames[i]), MakerUrl() + QString::fromLatin1(product.page),
                                   10, y + 18, TimesFont(10));
        MakeAboutLink(link, true);
        // Captures the pointer by value, since the local variable is gone by the time of a click.
        OnClick(link, [this, link] { Label18Click(link); });
        *links[i] = link;
        QLabel *description = PlacedLabel(Panel1, QStringLiteral("Label%1").arg(40 + i),
                                          tr(product.description), 370, y, TimesFont(9));
        description->setWordWrap(true);
        // The width is fixed before adjustSize(), so a long text wraps and the label grows in
        // height. The right edge is 370 + 350 = 720.
        description->setFixedWidth(350);
        description->adjustSize();
        // A line separates two entries, so the last has none. For i = 0 it lies at 45, just above
        // the next entry at 48.
        if (i < 7) {
            auto *line = new QFrame(Panel1);
            line->setObjectName(QStringLiteral("Panel%1").arg(5 + i));
            line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
            line->setGeometry(10, y + 37, 720, 2);
            line->setAccessibleName(tr("Separator"));
        }
    }
}

void TForm2::FormCreate(QObject *)
{
    const std::string digits = ReadVersionDigits(ExecutablePath());
    Label6->setText(QStringLiteral("Trellith"));
    Label7->setText(tr("Version %1").arg(QString::fromStdString(VersionOfDigits(digits))));
    // The label was placed with the shorter text, so it is resized to show the number too.
    Label7->adjustSize();
}

void TForm2::showEvent(QShowEvent *e)
{
    // Centred over the main window.
    if (const QWidget *main = MainWindow(); !e->spontaneous() && main)
        move(main->frameGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TForm2::Label8Click(QObject *)
{
    OpenLink(this, Label8->text());
}

// Shared by all the product links; the sender tells which one was clicked, and a sender that is
// not a label is ignored.
void TForm2::Label18Click(QObject *Sender)
{
    if (auto *label = qobject_cast<QLabel *>(Sender))
        OpenLink(this, label->text());
}
