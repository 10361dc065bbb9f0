#include "support/RouteRecorder.h"

#include "routes/CommandRunner.h"

#include <cstdlib>
#include <fstream>

namespace {

std::vector<std::string> LinesOf(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

RouteRecorder::RouteRecorder()
{
    SetCommandSearchDirectory(Directory());
    setenv("ROUTE_RECORD", path("record").c_str(), 1);
    setenv("ROUTE_DETAILS", path("details").c_str(), 1);
}

RouteRecorder::~RouteRecorder()
{
    SetCommandSearchDirectory({});
    for (const char *variable :
         {"ROUTE_RECORD", "ROUTE_DETAILS", "ROUTE_WAIT_FOR", "ROUTE_EXIT_CODE", "ROUTE_SLEEP_MS", "ROUTE_STDERR"})
        unsetenv(variable);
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
