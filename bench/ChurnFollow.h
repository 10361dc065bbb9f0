#pragma once
// The window side of the churn: runs the event loop while churn_feed changes
// the table, until the file DONE exists.
#include <functional>
#include <string>

class QAbstractItemModel;

// Writes "NUMBER NANOSECONDS" to SHOWN when churn route NUMBER first shows,
// `shows` telling whether a number is a row of `items` yet; prints the
// updates seen and the event loop's lateness. False when SHOWN cannot be written.
bool FollowChurn(const QAbstractItemModel *items, const std::function<bool(long)> &shows, const std::string &done,
                 const std::string &shownLog);
