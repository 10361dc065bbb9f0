/*
 * Starts a command line, shows an error box if that fails, and otherwise hands the program to
 * WaitWhilePainting for the wait.
 */
#include "routes/CommandRunner.h"

#include "routes/CommandWait.h"
#include "widgets/Dialogs.h"
#include "platform/ExePath.h"
#include "platform/Spawn.h"

#include <QStringList>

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

// True means only that the program started. `ended` is emptied first, so a failed start or a
// passed limit cannot leave an earlier result in it.
bool RunCommand(const std::vector<std::string> &commandLine, const std::string &failureMessage, std::uint32_t waitLimit, std::optional<ProgramResult> *ended)
{
    ReapLeftChildren();
    if (ended)
        ended->reset();
    const std::string program = commandLine.empty() ? std::string() : FindProgram(commandLine[0], SearchDirectory());
    WatchedProgram tool;
    if (!tool.start(program, commandLine)) {
        ShowErrorBox(QStringLiteral(u"Внимание"), QString::fromStdString(failureMessage));
        return false;
    }
    // The joined words are for display only; the tool gets the vector, where an argument
    // containing spaces stays one argument.
    QStringList words;
    for (const std::string &word : commandLine)
        words.append(QString::fromStdString(word));
    if (WaitWhilePainting(tool, waitLimit, words.join(QLatin1Char(' '))) && ended)
        *ended = tool.result();
    return true;
}
