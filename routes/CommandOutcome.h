#pragma once
// What a route command came to, in the words the status line shows. The
// sentence for a success is built from the command line that was run, but for
// a DELETE that removed several routes, which the tool lists on stdout.
#include "platform/WatchedProgram.h"

#include <string>
#include <vector>

struct CommandOutcome {
    enum Kind { Done, Refused, Dismissed, NotStarted, StillRunning, Stopped } kind = Done;
    std::string text;
};

// "Added 10.20.0.0/16 via 192.168.77.1 dev v0 metric 1", "Deleted 10.99.0.0/24":
// the change `command` (a route tool command line) made, in `ip route` terms;
// `interfaceName` names its IF index.
std::string SuccessSentence(const std::vector<std::string> &command, const std::string &interfaceName);

// A success gives its sentence, or for a DELETE that removed several routes
// "Deleted 2 routes: 10.80.0.0/16 via 192.168.77.1 dev v0 metric 20; ...";
// a refusal the tool's own last line, translated; the user dismissing the
// authentication says just that. A tool the user stopped, or one ended by a
// signal, is reported as such whatever it wrote.
CommandOutcome DescribeOutcome(const std::vector<std::string> &command, const std::string &interfaceName,
                               const ProgramResult &end);
