/*
 * Holds one plan at a time and drops it when the single-shot timer runs out or the plan is taken.
 * Whether the plan has lines is what tells an offer from none, and offerChanged reports the starts
 * and ends.
 */
#include "allroutes/UndoOffer.h"

UndoOffer::UndoOffer(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kOfferMs);
    connect(&timer_, &QTimer::timeout, this, &UndoOffer::withdraw);
}

void UndoOffer::offer(allroutes::UndoPlan plan, QString undone)
{
    if (plan.lines.empty())
        return withdraw();
    plan_ = std::move(plan);
    undone_ = std::move(undone);
    timer_.start();
    emit offerChanged(true);
}

void UndoOffer::withdraw()
{
    timer_.stop();
    // With nothing offered, no signal is sent.
    if (plan_.lines.empty())
        return;
    plan_ = {};
    undone_.clear();
    emit offerChanged(false);
}

allroutes::UndoPlan UndoOffer::take()
{
    allroutes::UndoPlan plan = std::move(plan_);
    // Emptied explicitly, since a moved-from plan need not be empty and offered() looks at its
    // lines.
    plan_ = {};
    undone_.clear();
    timer_.stop();
    emit offerChanged(false);
    return plan;
}
