/*
 * Carries out a parsed command and turns its outcome into an ActionResult. Run sends add, delete
 * and change through one opened route socket, replays the store for apply, and hands print on.
 * Failures are printed on stderr and returned as Failed, while a lack of rights met before
 * anything has changed is returned as Denied without printing, so the caller can run the command
 * again with rights.
 */
#include "Actions.h"

#include "ActionParts.h"
#include "Apply.h"
#include "ApplySettle.h"
#include "platform/RouteToolText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ranges>

namespace routetool {

bool IsDenial(int error)
{
    return error == EPERM || error == EACCES;
}

ActionResult Fail(std::string line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    return {ActionResult::Failed, std::move(line)};
}

// The printed and the silent path build the same line. With nothingChanged false even a denial is
// printed and returned as Failed, since part of the work is already done.
ActionResult Refuse(const Outcome &outcome, const char *failed, bool nothingChanged)
{
    std::string line = routetext::Fill(failed, {outcome.text});
    if (nothingChanged && IsDenial(outcome.error))
        return {ActionResult::Denied, std::move(line)};
    return Fail(std::move(line));
}

namespace {

bool IsFailed(const auto &attempt)
{
    return attempt.state == StoredAttempt::Failed;
}

bool IsAdded(const auto &attempt)
{
    return attempt.state == StoredAttempt::Added;
}

// The pass is unused here. It is a parameter so that templates can call LineOf in the same way for
// both kinds of attempt.
std::string LineOf(const ApplyPass &, const StoredAttempt &attempt)
{
    return StoreLine(attempt.route);
}

std::string LineOf(const ApplyPass &pass, const IpAttempt &attempt)
{
    return routestore::IpStoreLine(pass.routeOf(attempt));
}

const Outcome &OutcomeOf(const ApplyPass &, const StoredAttempt &attempt)
{
    return attempt.outcome;
}

const Outcome &OutcomeOf(const ApplyPass &pass, const IpAttempt &attempt)
{
    return pass.outcomeOf(attempt);
}

// Gives the first failed attempt that lacked rights, or null. The pointer leads into the pass and
// must not outlive it.
const Outcome *FirstDenial(const ApplyPass &pass, const auto &attempts)
{
    for (const auto &attempt : attempts) {
        if (IsFailed(attempt) && IsDenial(OutcomeOf(pass, attempt).error))
            return &OutcomeOf(pass, attempt);
    }
    return nullptr;
}

ActionResult Apply(const Store &store)
{
    const char *prefix = routetext::RestoreFailed;
    ApplyPass pass;
    if (Outcome applied = ApplyStore(store, pass); !applied)
        return Refuse(applied, prefix);
    // A single added route or address is enough to count as a change. With one route added and
    // another refused with EPERM, the refusal is reported below as Failed. With none added, the
    // same EPERM gives Denied.
    const bool changed = std::ranges::any_of(pass.attempts, IsAdded<StoredAttempt>) ||
                         std::ranges::any_of(pass.ipAttempts, IsAdded<IpAttempt>);
    // Left to the caller, to run again with rights, while nothing has changed.
    if (!changed) {
        const Outcome *denial = FirstDenial(pass, pass.attempts);
        if (!denial)
            denial = FirstDenial(pass, pass.ipAttempts);
        // Returns before anything is printed, so a second run with rights does not repeat the
        // refused and unread lines.
        if (denial)
            return Refuse(*denial, prefix);
    }
    // Each Fail prints its line and replaces the result, so every failure reaches stderr but only
    // the last is returned. One refused line and two failed routes print three lines, and the
    // third is kept. With no failure the default result stands.
    ActionResult result;
    for (const std::string &line : pass.refused)
        result = Fail(line);
    for (const std::string &line : pass.unread)
        result = Fail(line);
    const auto report = [&](const auto &attempts) {
        for (const auto &attempt : attempts | std::views::filter([](const auto &a) { return IsFailed(a); }))
            result = Fail(routetext::Fill(routetext::StoredRouteNotRestored,
                                          {Printable(LineOf(pass, attempt)), OutcomeOf(pass, attempt).text}));
    };
    report(pass.attempts);
    report(pass.ipAttempts);
    return result;
}

// ADD, DELETE and CHANGE over one socket.
ActionResult RunChange(const Command &command, const Store &store)
{
    RouteSocket socket;
    // Nothing has been sent yet, so a denial here can be left to the caller.
    if (Outcome opened = socket.open(); !opened)
        return Refuse(opened, FailedSentence(command.verb));
    switch (command.verb) {
    case Verb::Add:
        return Add(command, store, socket);
    case Verb::Delete:
        return Delete(command, store, socket);
    // Run passes only add, delete and change, so what remains here is change.
    default:
        return Change(command, store, socket);
    }
}

} // namespace

const char *FailedSentence(Verb verb)
{
    switch (verb) {
    case Verb::Add:
        return routetext::AdditionFailed;
    case Verb::Delete:
        return routetext::DeletionFailed;
    default:
        return routetext::ChangeFailed;
    }
}

ActionResult Run(const Command &command, const Store &store)
{
    switch (command.verb) {
    case Verb::Add:
    case Verb::Delete:
    case Verb::Change:
        return RunChange(command, store);
    case Verb::Apply:
        return Apply(store);
    case Verb::Print:
        return Print(store);
    }
    // Reached only when the verb holds none of the listed values.
    return {};
}

} // namespace routetool
