#pragma once
// The Undo the status line offers for a while after a change made on the
// page of every route: the route tool lines that put the routes back.
#include <QObject>
#include <QTimer>

#include <string>
#include <vector>

class UndoOffer : public QObject {
    Q_OBJECT
public:
    static constexpr int kOfferMs = 30000;

    explicit UndoOffer(QObject *parent = nullptr);

    // Offers `lines` for kOfferMs; an offer before replaces it. Nothing to
    // offer withdraws the one before.
    void offer(std::vector<std::vector<std::string>> lines);
    void withdraw();
    bool offered() const { return !lines_.empty(); }
    // The lines, the offer ending with it.
    std::vector<std::vector<std::string>> take();
    const std::vector<std::vector<std::string>> &lines() const { return lines_; }
    // Ends the offer when it runs out; tests drive it.
    QTimer *timer() { return &timer_; }

signals:
    void offerChanged(bool offered);

private:
    QTimer timer_;
    std::vector<std::vector<std::string>> lines_;
};
