// Builds the main window on the screen and at the scale its environment
// gives (QT_QPA_PLATFORM, QT_SCALE_FACTOR) and prints, in device pixels,
// where the window opened and how "255" sits in each octet field.
// Usage: app_scale_child PROGRAM_DIR
#include "support/ClosedPort.h"
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include "allroutes/AllRoutesPage.h"
#include "update/UpdateFiles.h"
#include "update/UpdateUrl.h"
#include "widgets/Application.h"
#include "widgets/Controls.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QtMessageHandler defaultHandler = nullptr;

void DropOffscreenNotice(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text != QStringLiteral("This plugin does not support propagateSizeHints()"))
        defaultHandler(type, context, text);
}

void PrintRect(const char *what, const QRect &r)
{
    std::printf("%s %d %d %d %d\n", what, r.x(), r.y(), r.width(), r.height());
}

// The columns of `image` whose pixels in `area` differ from `base`.
std::pair<int, int> InkColumns(const QImage &image, const QRect &area, int base)
{
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (std::abs(qGray(image.pixel(x, y)) - base) > 32) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The width "255" takes when drawn with nothing in its way.
int FreeInkWidth(const QLineEdit *edit, qreal ratio)
{
    QImage free(QSize(200, 60) * ratio, QImage::Format_RGB32);
    free.setDevicePixelRatio(ratio);
    free.fill(Qt::white);
    QPainter painter(&free);
    painter.setFont(edit->font());
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 40), edit->text());
    painter.end();
    const auto [first, last] = InkColumns(free, free.rect(), 255);
    return last - first + 1;
}

// The inside of the field's frame, and the columns its text takes there.
void PrintOctet(QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect inside = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QImage image = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    const QRect device(QPointF(inside.topLeft()).toPoint() * ratio, inside.size() * ratio);
    // Rows clear of the frame's inner shadow.
    const int margin = int(2 * ratio);
    const auto [first, last] = InkColumns(image, device.adjusted(0, margin, 0, -margin),
                                          qGray(edit->palette().color(QPalette::Base).rgb()));
    std::printf("octet %s inside %d %d ink %d %d expected %d\n", qPrintable(edit->objectName()), device.left(),
                device.right(), first, last, FreeInkWidth(edit, ratio));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    SetUpdateUrlForTests("http://127.0.0.1:" + std::to_string(ClosedLocalPort()) + "/products/trellith/update.dat");
    SetProgramDirectoryForTests(argv[1]);
    defaultHandler = qInstallMessageHandler(DropOffscreenNotice);
    TrellithApplication application(argc, argv);
    Application->Title = QStringLiteral("Trellith");
    UseTypicalNetwork();
    DialogRecorder::InstallDefault();
    MainWindow form;
    form.show();
    QApplication::processEvents();
    const qreal ratio = form.devicePixelRatio();
    std::printf("ratio %.2f\n", ratio);
    PrintRect("available", form.screen()->availableGeometry());
    PrintRect("frame", form.frameGeometry());
    const std::initializer_list<QLineEdit *> octets{form.destinationOctets[0], form.destinationOctets[1], form.destinationOctets[2], form.destinationOctets[3], form.maskOctets[0],
                                                    form.maskOctets[1], form.maskOctets[2], form.maskOctets[3], form.metricField};
    for (QLineEdit *edit : octets)
        edit->setText(QStringLiteral("255"));
    // No text cursor in the pictures: the focus on a button.
    form.addRouteButton->setFocus();
    for (QLineEdit *edit : octets) {
        PrintRect(qPrintable(QStringLiteral("place %1").arg(edit->objectName())), edit->geometry());
        PrintOctet(edit);
    }
    // The page of every route: the rows it has room for, the columns wholly
    // in sight, and its width beside the window's.
    form.routePages->setCurrentWidget(form.allRoutesPage);
    QApplication::processEvents();
    const ListView *list = form.allRoutesPage->routes;
    int columns = 0;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        columns += list->columnViewportPosition(column) + list->columnWidth(column) <= list->viewport()->width();
    std::printf("allroutes rows %d columns %d width %d of %d\n",
                list->viewport()->height() / list->verticalHeader()->defaultSectionSize(), columns,
                form.allRoutesPage->width(), form.width());
    return 0;
}
