#pragma once
// The Undo the status line offers for a while after a change made on the
// page of every route: the route tool lines that put the routes back, what
// the table must still hold for them to run, and what to say once they ran.
#include "allroutes/UndoPlan.h"

#include <QObject>
#include <QString>
#include <QTimer>

class UndoOffer : public QObject {
    Q_OBJECT
public:
    static constexpr int kOfferMs = 30000;

    explicit UndoOffer(QObject *parent = nullptr);

    // Offers `plan` for kOfferMs, `undone` being what the status line says
    // once it ran; an offer before is replaced. A plan without lines
    // withdraws the one before.
    void offer(allroutes::UndoPlan plan, QString undone);
    void withdraw();
    bool offered() const { return !plan_.lines.empty(); }
    // The plan, the offer ending with it.
    allroutes::UndoPlan take();
    const allroutes::UndoPlan &plan() const { return plan_; }
    const QString &undone() const { return undone_; }
    // Ends the offer when it runs out; tests drive it.
    QTimer *timer() { return &timer_; }

signals:
    void offerChanged(bool offered);

private:
    QTimer timer_;
    allroutes::UndoPlan plan_;
    QString undone_;
};
