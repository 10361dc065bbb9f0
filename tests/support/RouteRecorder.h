#pragma once
// Puts the recording stand-in `route` first in the command search order and
// reads back the command lines it was run with.
#include "support/ScopedEnv.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

class RouteRecorder {
public:
    RouteRecorder();   // sets the search directory and ROUTE_RECORD
    ~RouteRecorder();  // back to the executable's directory, record removed

    // One line per run of the stand-in: its arguments joined by single spaces.
    std::vector<std::string> lines() const;
    // Its "argc=N fds=N pid=N" lines.
    std::vector<std::string> details() const;
    // A path inside the recorder's private directory.
    std::string path(const std::string &name) const;

    // The directory holding the stand-in.
    static std::string Directory();

private:
    QTemporaryDir directory_;
    // The stand-in's settings; a test may set all but the first two while it runs.
    ScopedEnv record_;
    ScopedEnv details_;
    ScopedEnv waitFor_;
    ScopedEnv exitCode_;
    ScopedEnv sleepMs_;
    ScopedEnv stderr_;
    ScopedEnv sayFirst_;
    ScopedEnv hang_;
};
