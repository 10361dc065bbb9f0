#pragma once
// The route tool's words as the window reads them: the exit statuses of a
// change it could not gain the right to make, and the fixed sentences of its
// refusals, %1, %2 and %3 standing for what it fills in. The tool writes
// them in English for scripts; the window shows them translated, so both
// take them from here.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace routetext {

// Beside 0 (done), 1 (refused) and 2 (bad command line). Never 126 or 127,
// which are pkexec's own.
constexpr int NoPkexec = 3;              // unprivileged, and no pkexec to ask through
constexpr int NoAuthenticationAgent = 4; // pkexec had no agent to ask the user with
constexpr int NotAuthorised = 5;         // polkit refused the user

// A sentence whose last placeholder ends it gives there the words of a step
// below (another sentence of this list, or the kernel's own text).
inline constexpr char AdditionFailed[] = "The route addition failed: %1";
inline constexpr char DeletionFailed[] = "The route deletion failed: %1";
inline constexpr char DeletionNotUndone[] = "The route deletion failed: %1 Part of the deletion could not be undone.";
inline constexpr char ChangeFailed[] = "The route change failed: %1";
inline constexpr char RestoreFailed[] = "The stored routes could not be restored: %1";
inline constexpr char StoredRouteNotRestored[] = "The stored route %1 could not be restored: %2";
inline constexpr char StoredLineUnread[] = "The stored line %1 of %2 could not be read: %3";
inline constexpr char ListFailed[] = "The routes could not be listed: %1";
inline constexpr char StoredListFailed[] = "The stored routes could not be listed: %1";
inline constexpr char NoSuchRoute[] = "No such route.";
inline constexpr char NoInterface[] = "No interface %1.";
inline constexpr char MaskNotContiguous[] = "The network mask %1 is not contiguous.";
inline constexpr char MaskDoesNotFit[] =
    "The specified mask parameter is invalid. (Destination & Mask) != Destination.";
inline constexpr char MissingMask[] = "Missing network mask after MASK.";
inline constexpr char BadMask[] = "Bad network mask: \"%1\".";
inline constexpr char MissingDestination[] = "Missing destination. %1";
inline constexpr char BadDestination[] = "Bad destination address: \"%1\".";
inline constexpr char BadGateway[] = "Bad gateway address: \"%1\".";
inline constexpr char MissingMetric[] = "Missing metric after METRIC.";
inline constexpr char BadMetric[] = "Bad metric: \"%1\" (1 to 9999).";
inline constexpr char MissingIfIndex[] = "Missing interface index after IF.";
inline constexpr char AnyBadMetric[] = "Bad metric: \"%1\" (0 to 4294967295).";
inline constexpr char MissingInterface[] = "Missing interface after IF.";
inline constexpr char BadIfName[] = "Bad interface name: \"%1\".";
inline constexpr char BadIfIndex[] = "Bad interface index: \"%1\".";
inline constexpr char MissingMaskKeyword[] = "Missing MASK after the destination. %1";
inline constexpr char MissingGateway[] = "Missing gateway. %1";
inline constexpr char UnexpectedArgument[] = "Unexpected argument: \"%1\". %2";
inline constexpr char UnknownCommand[] = "Unknown command: \"%1\". %2";
inline constexpr char NoOwnPath[] = "Cannot find the route tool's own path.";
inline constexpr char CannotRun[] = "Cannot run %1: %2";
inline constexpr char PkexecSignalled[] = "pkexec ended by a signal.";
inline constexpr char Dismissed[] = "The authentication was dismissed.";
inline constexpr char NotAuthorisedToChange[] = "Not authorised to change routes.";
inline constexpr char CannotRead[] = "Cannot read %1: %2";
inline constexpr char CannotOpen[] = "Cannot open %1: %2";
inline constexpr char CannotCreate[] = "Cannot create %1: %2";
inline constexpr char CannotLock[] = "Cannot lock %1: %2";
inline constexpr char CannotWrite[] = "Cannot write %1: %2";
inline constexpr char StoreNotDirectory[] = "%1 is not a directory; the store is not used.";
inline constexpr char StoreNotFile[] = "%1 is not a regular file; the store is not used.";
inline constexpr char StoreNotRoots[] = "%1 belongs to user %2, not to root; the store is not used.";
inline constexpr char StoreNotRootsOrUsers[] = "%1 belongs to user %2, not to root or user %3; the store is not used.";
inline constexpr char StoreWritable[] = "%1 is writable by group or others; the store is not used.";
inline constexpr char StoreSymlink[] = "%1 is a symbolic link; the store is not used.";
inline constexpr char StoreHeld[] = "%1 is held by another process; gave up after %2 seconds.";

inline constexpr std::array<const char *, 46> Sentences = {
    AdditionFailed, DeletionFailed, DeletionNotUndone, ChangeFailed, RestoreFailed, StoredRouteNotRestored,
    StoredLineUnread, ListFailed, StoredListFailed, NoSuchRoute, NoInterface, MaskNotContiguous,
    MaskDoesNotFit, MissingMask, BadMask, MissingDestination, BadDestination, BadGateway,
    MissingMetric, BadMetric, AnyBadMetric, MissingIfIndex, MissingInterface, BadIfIndex, BadIfName, MissingMaskKeyword, MissingGateway,
    UnexpectedArgument, UnknownCommand, NoOwnPath, CannotRun, PkexecSignalled, Dismissed,
    NotAuthorisedToChange, CannotRead, CannotOpen, CannotCreate, CannotLock, CannotWrite,
    StoreNotDirectory, StoreNotFile, StoreNotRoots, StoreNotRootsOrUsers, StoreWritable, StoreSymlink, StoreHeld,
};
// A sentence added above and left out here leaves a null at the end.
static_assert(Sentences.back() == StoreHeld);

// `sentence` with %1, %2, ... replaced by `words` in order, in one pass, so a
// word holding "%2" stays as written.
inline std::string Fill(std::string_view sentence, std::initializer_list<std::string_view> words)
{
    std::string text;
    for (std::size_t at = 0; at < sentence.size(); ++at) {
        const std::size_t which = at + 1 < sentence.size() ? std::size_t(sentence[at + 1] - '1') : words.size();
        if (sentence[at] == '%' && which < words.size()) {
            text += words.begin()[which];
            ++at;
        } else {
            text += sentence[at];
        }
    }
    return text;
}

// The forms that name a route by PREFIX, of either family and in any table,
// and the second store file's lines. Kept apart from the list above so that
// each block of sentences keeps its own list.
inline constexpr char BadPrefix[] = "Bad destination prefix: \"%1\".";
inline constexpr char GatewayNotOfFamily[] = "The gateway %1 is not an address of the destination's family.";
inline constexpr char BadSource[] = "Bad source address: \"%1\".";
inline constexpr char SourceNotOfFamily[] = "The source %1 is not an address of the destination's family.";
inline constexpr char OnLinkNeedsInterface[] = "An on-link route needs an interface.";
inline constexpr char LinkLocalNeedsInterface[] = "The link-local gateway %1 needs an interface.";
inline constexpr char TypeTakesNoGatewayWrite[] = "A route of type %1 takes no gateway; write %2 in its place.";
inline constexpr char TypeTakesNoGateway[] = "A route of type %1 takes no gateway.";
inline constexpr char TypeTakesNoInterface[] = "A route of type %1 takes no interface.";
inline constexpr char BadTable[] = "Bad table: \"%1\" (1 to 4294967295, or a name from rt_tables).";
inline constexpr char BadRouteType[] = "Bad route type: \"%1\" (unicast, blackhole, unreachable, prohibit or throw).";
inline constexpr char BadProtocol[] = "Bad protocol: \"%1\" (0 to 255, or a name from rt_protos).";
inline constexpr char MissingValue[] = "Missing value after %1.";
inline constexpr char GivenTwice[] = "%1 is given twice.";
inline constexpr char UnknownWord[] = "Unknown word: \"%1\".";

inline constexpr std::array<const char *, 15> PrefixFormSentences = {
    BadPrefix, GatewayNotOfFamily, BadSource, SourceNotOfFamily, OnLinkNeedsInterface, LinkLocalNeedsInterface,
    TypeTakesNoGatewayWrite, TypeTakesNoGateway, TypeTakesNoInterface, BadTable, BadRouteType, BadProtocol,
    MissingValue, GivenTwice, UnknownWord,
};
static_assert(PrefixFormSentences.back() == UnknownWord);

// CHANGE's own refusals. Kept apart from the lists above so that each block
// of sentences keeps its own list.
inline constexpr char SeveralRoutes[] = "Several routes to %1, none of them with metric %2: %3.";
inline constexpr char ChangeNotUndone[] = "The route change failed: %1 Part of the change could not be undone.";

inline constexpr std::array<const char *, 2> ChangeSentences = {SeveralRoutes, ChangeNotUndone};
static_assert(ChangeSentences.back() == ChangeNotUndone);

// Refusals the window never meets: it runs no APPLY, and its tool changes a
// default route only under its other name. Kept out of Sentences, which it
// translates.
inline constexpr char WatchFailed[] = "The stored routes could not be watched: %1";
inline constexpr char ApplyIsForRoot[] =
    "%1 is for root or the trellith-routes service; it never asks for a password (needs CAP_NET_ADMIN).";
inline constexpr char DefaultRouteUnmarked[] =
    "A default route, or a /1 route, is added, removed or replaced only with the password asked for it "
    "each time (the tool run as %1).";

} // namespace routetext
