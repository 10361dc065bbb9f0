// The "New Version!" panel and the message that shows it.
#include "app/Unit1.h"

#include "app/Controls.h"
#include "app/OpenLink.h"
#include "update/NoticeGlyph.h"
#include "update/WindowLink.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstring>
#include <functional>

namespace {

// Gives a label a click, on release of the left button over it.
class ClickFilter : public QObject {
public:
    // The target becomes the filter's parent, so Qt deletes the filter with the label and the
    // caller keeps no pointer to it.
    ClickFilter(QWidget *target, std::function<void()> onClick)
        : QObject(target), onClick_(std::move(onClick))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(e);
            auto *widget = static_cast<QWidget *>(watched);
            // A pressed widget keeps the mouse until the release, so the release arrives even when
            // the pointer has left the label; the rectangle test drops that case.
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
                onClick_();
        }
        // False lets the label handle the event as well.
        return false;
    }

private:
    std::function<void()> onClick_;
};

void SetTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

// Lays out the panel and connects its clicks. It must run once per form: a second call would
// connect them again, and one click would then be handled twice.
void TForm1::AttachUpdateNotice()
{
    // Panel2 runs across the top of the panel and carries Panel3 at its right end.
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Panel2);
    // The stretch takes the remaining height and keeps Panel2 at the top.
    panelLayout->addStretch();
    Panel2->setFrameStyle(QFrame::NoFrame);
    Panel2->setFixedHeight(16);
    auto *stripLayout = new QHBoxLayout(Panel2);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    // Added before Panel3, the stretch pushes it to the right end.
    stripLayout->addStretch();
    stripLayout->addWidget(Panel3);
    Panel3->setFrameStyle(QFrame::NoFrame);
    Panel3->setFixedWidth(33);

    BitBtn3->setText(QString());
    BitBtn3->setIcon(CloseCrossIcon());
    BitBtn3->setIconSize(QSize(13, 13));
    BitBtn3->setGeometry(8, 0, 17, 17);
    connect(BitBtn3, &QAbstractButton::clicked, this, [this] { BitBtn3Click(BitBtn3); });

    Label10->setGeometry(8, 16, 110, 22);
    SetTextColor(Label10, Qt::black);
    QFont linkFont = Label9->font();
    linkFont.setUnderline(true);
    Label9->setFont(linkFont);
    SetTextColor(Label9, Qt::blue);
    Label9->setCursor(Qt::PointingHandCursor);
    Label9->setGeometry(8, 44, 139, 19);
    new ClickFilter(Label9, [this] { Label9Click(Label9); });
    // Raised above their sibling widgets, so that none of those covers the labels or takes the
    // clicks meant for the link.
    Label10->raise();
    Label9->raise();

    LinkUpdateWindow(this, &UpdateThreadHandle);
}

void TForm1::WMUpdateNotice(TMessage &Message)
{
    // The message carries the text's address as an integer, so the text must still exist when the
    // message is handled.
    const auto *text = reinterpret_cast<const char *>(Message.LParam);
    // Compares the characters, not the address, and letter case counts; a message with null or
    // other text leaves the panel as it is.
    if (text && std::strcmp(text, "UpdateTrellith") == 0)
        Panel1->show();
}

void TForm1::BitBtn3Click(QObject *)
{
    Panel1->hide();
}

void TForm1::Label9Click(QObject *)
{
    // The label's visible text is itself what gets opened, so changing the caption changes the
    // target.
    OpenLink(this, Label9->text());
}
