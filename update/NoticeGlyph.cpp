/*
 * Draws both images of a 16 by 16 icon from one cross shape, filled for the normal state and
 * outlined for the disabled one.
 */
#include "update/NoticeGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

namespace {

constexpr int Size = 16;

QPainterPath Cross()
{
    QPainterPath strokes;
    strokes.moveTo(4, 4);
    strokes.lineTo(12, 12);
    strokes.moveTo(12, 4);
    strokes.lineTo(4, 12);
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    // Square caps lengthen each bar by half the stroke width, 1.5, past its end points.
    stroker.setCapStyle(Qt::SquareCap);
    // simplified() merges the two bars, so the outline has no lines where they cross.
    return stroker.createStroke(strokes).simplified();
}

QPixmap Painted(void (*paint)(QPainter &))
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter);
    return pixmap;
}

} // namespace

QIcon CloseCrossIcon()
{
    QIcon icon;
    icon.addPixmap(Painted([](QPainter &p) { p.fillPath(Cross(), Qt::red); }), QIcon::Normal);
    icon.addPixmap(Painted([](QPainter &p) {
                       p.setPen(QPen(Qt::gray, 1));
                       p.drawPath(Cross());
                   }),
                   QIcon::Disabled);
    return icon;
}
