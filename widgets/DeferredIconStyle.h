#pragma once
// The application's style, but for the tool bar extension icons: every menu
// bar makes one as it is built, for a button shown only when its menus do not
// fit, and looking it up loads the icon theme and every image format plugin.
// Here the lookup waits until the icon is first drawn.
#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
