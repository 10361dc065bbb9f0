#include "routes/CommandRunner.h"

#include "widgets/Dialogs.h"
#include "ExePath.h"
#include "Spawn.h"

namespace {

std::string &SearchDirectorySetting()
{
    static std::string directory;
    return directory;
}

std::string SearchDirectory()
{
    const std::string &set = SearchDirectorySetting();
    return set.empty() ? ExecutableDirectory() : set;
}

} // namespace

void SetCommandSearchDirectory(const std::string &directory)
{
    SearchDirectorySetting() = directory;
}

// A Linux child has no window of its own, so the show state has nothing to hide.
bool RunCommand(const std::vector<std::string> &commandLine, std::uint16_t /*showState*/,
                const std::string &failureMessage, std::uint32_t waitLimit)
{
    ReapLeftChildren();
    const std::string program = commandLine.empty() ? std::string() : FindProgram(commandLine[0], SearchDirectory());
    const pid_t pid = StartProgram(program, commandLine);
    if (pid < 0) {
        ShowErrorBox(QStringLiteral(u"Внимание"), QString::fromStdString(failureMessage));
        return false;
    }
    WaitForProgram(pid, waitLimit);
    return true;
}
