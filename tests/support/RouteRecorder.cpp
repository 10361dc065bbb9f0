#include "support/RouteRecorder.h"

#include "routes/CommandRunner.h"

#include <cstdlib>
#include <fstream>

namespace {

std::vector<std::string> LinesOf(const std::string &path)
{
    std::vector<std::string> lines;
    // If nothing has run yet the file doesn't exist; the open fails and the list stays empty.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// path() reads directory_, so that member must stay declared ahead of the environment ones.
RouteRecorder::RouteRecorder()
    : record_("ROUTE_RECORD", path("record")), details_("ROUTE_DETAILS", path("details")),
      waitFor_("ROUTE_WAIT_FOR", std::nullopt), exitCode_("ROUTE_EXIT_CODE", std::nullopt),
      sleepMs_("ROUTE_SLEEP_MS", std::nullopt), stderr_("ROUTE_STDERR", std::nullopt),
      sayFirst_("ROUTE_SAY_FIRST", std::nullopt), hang_("ROUTE_HANG", std::nullopt)
{
    SetCommandSearchDirectory(Directory());
}

RouteRecorder::~RouteRecorder()
{
    SetCommandSearchDirectory({});
}

std::vector<std::string> RouteRecorder::lines() const
{
    return LinesOf(path("record"));
}

std::vector<std::string> RouteRecorder::details() const
{
    return LinesOf(path("details"));
}

std::string RouteRecorder::path(const std::string &name) const
{
    return directory_.filePath(QString::fromStdString(name)).toStdString();
}

std::string RouteRecorder::Directory()
{
    return TRELLITH_ROUTE_STANDIN_DIR;
}
