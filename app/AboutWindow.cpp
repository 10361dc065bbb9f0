/*
 * Builds the About dialog at fixed pixel positions: a header panel with name, version and web
 * address, and below it a panel listing other products from a constant table. The constructor
 * creates the widgets and then fills in the version read from the executable. Each link label
 * shows its full address as its text, and a click passes that text to OpenLink. Each time the
 * program shows the window, it is centred over the main window.
 */
#include "app/AboutWindow.h"

#include "platform/ExePath.h"
#include "app/MainWindow.h"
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

AboutWindow *theAboutWindow = nullptr;

namespace {

// The strings are plain literals. A description is only marked for translation in the table and is
// translated by tr() when its label is made, so its context must stay the class name, AboutWindow.
struct Product {
    const char *name;
    const char *page;   // under the maker's web address
    const char *description;
};

// The maker's other products, in the order the panel lists them.
const Product kProducts[] = {
    {"Lanterna", "products/lanterna/", QT_TRANSLATE_NOOP("AboutWindow", "Watches the hosts of a local network and lights up the ones that stop answering.")},
    {"Portwise", "products/portwise/", QT_TRANSLATE_NOOP("AboutWindow", "Lists the open TCP and UDP ports of a machine and the programs that hold them.")},
    {"Tallyman", "products/tallyman/", QT_TRANSLATE_NOOP("AboutWindow", "Counts the traffic of every network interface and keeps a tally for each day.")},
    {"Namewell", "products/namewell/", QT_TRANSLATE_NOOP("AboutWindow", "Asks several DNS servers the same question at once and compares their answers.")},
    {"Hopscope", "products/hopscope/", QT_TRANSLATE_NOOP("AboutWindow", "Traces the path to a host and shows the delay and loss of every hop on the way.")},
    {"Leasebook", "products/leasebook/", QT_TRANSLATE_NOOP("AboutWindow", "Reads the leases of a DHCP server and shows which machine holds which address.")},
    {"Wirecheck", "products/wirecheck/", QT_TRANSLATE_NOOP("AboutWindow", "Checks the links of a machine: speed, duplex and the error counts of each one.")},
    {"Subnetter", "products/subnetter/", QT_TRANSLATE_NOOP("AboutWindow", "Splits an address range into subnets and prints their masks and host ranges.")},
};

// Ends in exactly the slash that a product's page needs: "products/lanterna/" can be appended as
// it is, whether or not the configured address has its own slash.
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
    // Works on a copy of the label's font, so size and family stay as they were and only the slant
    // changes.
    QFont font = label->font();
    font.setItalic(italic);
    label->setFont(font);
    MakeLink(label);
    label->setFocusPolicy(Qt::TabFocus);
}

// The main window, which the About window is centred over.
const QWidget *TopLevelMainWindow()
{
    // Gives null when no main window exists; showEvent then leaves the position alone.
    for (const QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<const MainWindow *>(widget))
            return widget;
    return nullptr;
}

// The geometry is relative to the parent, which also owns the panel and deletes it.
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

AboutWindow::AboutWindow(QWidget *Owner) : QDialog(Owner)
{
    // The controls must exist first, as showVersion writes into the labels made here.
    createControls();
    showVersion();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::createControls()
{
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr("About"));
    setFont(TimesFont(8));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The panels are laid out for this size: they end at x = 8 + 753 = 761, and the lower one at y
    // = 144 + 345 = 489, which leaves a narrow margin inside 768 by 495. Change the sizes
    // together.
    setFixedSize(768, 495);

    aboutFrame = new QFrame(this);
    aboutFrame->setObjectName(QStringLiteral("aboutFrame"));
    aboutFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    aboutFrame->setLineWidth(1);
    aboutFrame->setAccessibleName(tr("About Trellith"));
    // The layout only stretches aboutFrame over the whole dialog; everything inside the frame is
    // placed by coordinates and does not follow a larger font or longer text.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(aboutFrame);

    // The header: product, version, the maker's notice and web address.
    productPanel = BevelPanel(aboutFrame, "productPanel", QRect(8, 8, 753, 129));
    productPanel->setAccessibleName(tr("Product"));
    productName = PlacedLabel(productPanel, QStringLiteral("productName"), QStringLiteral("Trellith"), 10, 10, TimesFont(22, true));
    versionLabel = PlacedLabel(productPanel, QStringLiteral("versionLabel"), tr("Version"), 10, 50, TimesFont(14));
    freewareNote = PlacedLabel(productPanel, QStringLiteral("freewareNote"), tr("Freeware by Example Tools"),
                              10, 74, QFont(QStringLiteral("MS Sans Serif"), 10));
    freewareNote->setFixedSize(203, 20);
    // The text is also the address openMakerLink opens, so changing what is shown changes where
    // the link leads.
    makerLink = PlacedLabel(productPanel, QStringLiteral("makerLink"), MakerUrl(), 10, 96, TimesFont(12));
    MakeAboutLink(makerLink, false);
    OnClick(makerLink, [this] { openMakerLink(); });

    // The maker's other products, one entry every 40 pixels.
    otherProductsPanel = BevelPanel(aboutFrame, "otherProductsPanel", QRect(8, 144, 753, 345));
    otherProductsPanel->setAccessibleName(tr("Other products"));
    // The count comes from otherProductLinks, not from the table, so kProducts must hold at least
    // as many entries as that array.
    for (int i = 0; i < int(otherProductLinks.size()); ++i) {
        const Product &product = kProducts[i];
        // Entry 0 starts at y = 8 and entry 1 at 48. The link sits 18 pixels below the name and
        // the separator 37 below, so the first line is drawn at 45, just above the next entry.
        const int y = 8 + 40 * i;
        PlacedLabel(otherProductsPanel, QStringLiteral("otherProductName%1").arg(i + 1), QString::fromLatin1(product.name), 10, y,
                    TimesFont(10, true));
        QLabel *link = PlacedLabel(otherProductsPanel, QStringLiteral("otherProductLink%1").arg(i + 1), MakerUrl() + QString::fromLatin1(product.page),
                                   10, y + 18, TimesFont(10));
        MakeAboutLink(link, true);
        // The label is captured by value, so each click handler keeps its own link after the loop
        // moves on.
        OnClick(link, [this, link] { openProductLink(link); });
        otherProductLinks[std::size_t(i)] = link;
        QLabel *description = PlacedLabel(otherProductsPanel, QStringLiteral("otherProductDescription%1").arg(i + 1),
                                          tr(product.description), 370, y, TimesFont(9));
        // Wrapping and width are set before adjustSize, so that the height is worked out for text
        // broken at 350 pixels. The column then ends at 370 + 350 = 720, inside the panel's 753.
        description->setWordWrap(true);
        description->setFixedWidth(350);
        description->adjustSize();
        // The eighth entry gets no separator, as nothing follows it. This bound is a number of its
        // own and must be changed along with the number of products.
        if (i < 7) {
            auto *line = new QFrame(otherProductsPanel);
            line->setObjectName(QStringLiteral("otherProductSeparator%1").arg(i + 1));
            line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
            line->setGeometry(10, y + 37, 720, 2);
            line->setAccessibleName(tr("Separator"));
        }
    }
}

void AboutWindow::showVersion()
{
    const std::string digits = ReadVersionDigits(ExecutablePath());
    productName->setText(QStringLiteral("Trellith"));
    versionLabel->setText(tr("Version %1").arg(QString::fromStdString(VersionOfDigits(digits))));
    // The label was sized for the bare word "Version"; without this the digits could be cut off.
    versionLabel->adjustSize();
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored; those leave the window where the user put it. Otherwise half the dialog's size is
// taken from the main window's centre: with that centre at (960, 540) and rect().center() at (383,
// 247), the dialog moves to (577, 293).
void AboutWindow::showEvent(QShowEvent *e)
{
    // Centred over the main window.
    if (const QWidget *main = TopLevelMainWindow(); !e->spontaneous() && main)
        move(main->frameGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void AboutWindow::openMakerLink()
{
    OpenLink(this, makerLink->text());
}

void AboutWindow::openProductLink(QObject *Sender)
{
    // Anything but a label, null included, fails the cast and opens nothing.
    if (auto *label = qobject_cast<QLabel *>(Sender))
        OpenLink(this, label->text());
}
