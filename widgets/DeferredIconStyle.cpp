/*
 * Passes requests for standard icons on to the base style, but answers the two tool bar extension
 * icons with deferred ones that ask the base style on first use.
 */
#include "widgets/DeferredIconStyle.h"

#include "widgets/DeferredIcon.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                      const QWidget *widget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton && standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The option and the widget may be gone by then: only their direction is kept.
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    const QPointer<QStyle> base = baseStyle();
    return DeferredIcon([base, standardIcon, direction] {
        // The base style may be deleted before the icon is first drawn; the guarded pointer is
        // then null and the icon stays empty.
        if (!base)
            return QIcon();
        QStyleOption directed;
        directed.direction = direction;
        return base->standardIcon(standardIcon, &directed, nullptr);
    });
}
