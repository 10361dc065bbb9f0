#pragma once
// The route tool's own help and version, asked for as the first argument:
// --help, -h or /? and --version. They go to stdout and exit 0.
#include <optional>
#include <string>
#include <vector>

namespace routetool {

// Every command on its own line with what it does, the store and the exit codes.
std::string HelpText();
std::string VersionText();

// The exit status when the arguments asked for help or the version (the text
// is printed); nothing for any other command line.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::string> &args);

} // namespace routetool
