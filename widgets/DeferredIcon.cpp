/*
 * Wraps a factory function in an icon engine that runs it only once a picture or a size is asked
 * for. Those requests go through icon(), which fills the shared record on first use and then
 * answers from it. Clones of the engine hold the same record, so one run of the factory serves all
 * copies.
 */
#include "widgets/DeferredIcon.h"

#include <QIconEngine>

#include <memory>

namespace {

// Copies of the icon share one made result.
struct Made {
    std::function<QIcon()> make;
    QIcon icon;
};

class DeferredEngine : public QIconEngine {
public:
    explicit DeferredEngine(std::shared_ptr<Made> made) : made_(std::move(made)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Stays false even if the factory turns out to return a null icon.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("deferred"); }
    QIconEngine *clone() const override { return new DeferredEngine(made_); }

private:
    const QIcon &icon()
    {
        if (made_->make) {
            made_->icon = made_->make();
            // An empty function marks the record as filled, even with a null icon, and frees what
            // it captured. If the factory throws, this line is not reached and the next use tries
            // again.
            made_->make = nullptr;
        }
        return made_->icon;
    }

    std::shared_ptr<Made> made_;
};

} // namespace

QIcon DeferredIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredEngine(std::make_shared<Made>(Made{std::move(make), QIcon()})));
}
