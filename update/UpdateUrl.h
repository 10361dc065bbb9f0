#pragma once
#include "update/Download.h"

#include <string>

// Where the update check fetches the published version from. The program
// always uses the build setting; tests point it at a server of their own.
std::string UpdateUrl();
// Replaces the address for the rest of the process (tests only).
void SetUpdateUrlForTests(const std::string &Url);

// The time and size limits of the check's download.
DownloadLimits UpdateLimits();
// Replaces them for the rest of the process (tests only, to keep them short).
void SetUpdateLimitsForTests(const DownloadLimits &Limits);
