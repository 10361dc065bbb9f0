#include "allroutes/UndoOffer.h"

UndoOffer::UndoOffer(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kOfferMs);
    connect(&timer_, &QTimer::timeout, this, &UndoOffer::withdraw);
}

void UndoOffer::offer(std::vector<std::vector<std::string>> lines)
{
    if (lines.empty())
        return withdraw();
    lines_ = std::move(lines);
    timer_.start();
    emit offerChanged(true);
}

void UndoOffer::withdraw()
{
    timer_.stop();
    if (lines_.empty())
        return;
    lines_.clear();
    emit offerChanged(false);
}

std::vector<std::vector<std::string>> UndoOffer::take()
{
    std::vector<std::vector<std::string>> lines = std::move(lines_);
    lines_.clear();
    timer_.stop();
    emit offerChanged(false);
    return lines;
}
