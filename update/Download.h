#pragma once
#include <cstddef>
#include <string>

struct DownloadLimits {
    long ConnectMs = 10'000;          // to open the connection
    long TotalMs = 30'000;            // for the whole transfer, redirects included
    std::size_t MaxBody = 64 * 1024;  // a larger body fails the download
};

// Prepares the HTTP client for the whole process. Call once on the main
// thread before any download starts; later calls do nothing.
void InitHttpClient();

// An HTTP/1.0 GET of Url, following at most five HTTP redirects. The body of
// the last response is written to Path whatever its status; the file is
// created or truncated when that body begins. False when the transfer fails
// (no connection, limits exceeded, file not writable).
bool DownloadToFile(const std::string &Url, const std::string &Path, const DownloadLimits &Limits);
