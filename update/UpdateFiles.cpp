/*
 * Picks the directory for the update files anew at each call, so the answer follows the
 * permissions and environment of that moment. The program directory, or its override, is tried
 * first, then a directory under the state home, and the program directory is the answer again when
 * that one cannot be made or written. The mutex guards the override alone.
 */
#include "update/UpdateFiles.h"

#include "platform/ExePath.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace {

std::mutex directoryMutex;
// Never destroyed: an update check may still read it while the process exits.
std::optional<std::string> &programDirectoryOverride = *new std::optional<std::string>;

std::string ProgramDirectory()
{
    std::lock_guard lock(directoryMutex);
    return programDirectoryOverride ? *programDirectoryOverride : ExecutableDirectory();
}

bool Writable(const std::string &directory)
{
    // Creating a file in a directory takes search permission as well as write permission.
    return !directory.empty() && access(directory.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path StateHome()
{
    // A relative XDG_STATE_HOME is invalid and ignored.
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/')
        return state;
    const char *home = std::getenv("HOME");
    if (home && *home == '/')
        return std::filesystem::path(home) / ".local" / "state";
    // Empty means no state home; a relative HOME counts as unset.
    return {};
}

} // namespace

std::string UpdateFilesDirectoryFor(const std::string &ProgramDirectory)
{
    if (Writable(ProgramDirectory))
        return ProgramDirectory;
    const std::filesystem::path home = StateHome();
    if (home.empty())
        return ProgramDirectory;
    const std::filesystem::path own = home / "trellith";
    std::error_code error;
    // A directory that already exists is no error here, and the error_code form reports a failure
    // without throwing.
    std::filesystem::create_directories(own, error);
    return !error && Writable(own.string()) ? own.string() : ProgramDirectory;
}

std::string UpdateFilesDirectory()
{
    return UpdateFilesDirectoryFor(ProgramDirectory());
}

std::string UpdateFilePath(const std::string &Name)
{
    return (std::filesystem::path(UpdateFilesDirectory()) / Name).string();
}

void SetProgramDirectoryForTests(const std::string &Directory)
{
    std::lock_guard lock(directoryMutex);
    programDirectoryOverride = Directory;
}
