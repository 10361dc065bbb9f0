#pragma once
// The window message the update check sends, carried as a Qt event.
#include <QEvent>

#include <cstdint>

constexpr unsigned WM_USER = 0x400;

struct TMessage {
    unsigned Msg = 0;
    std::intptr_t LParam = 0;
};

class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage &message) : QEvent(Type()), Message(message) {}
    static QEvent::Type Type()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    TMessage Message;
};
