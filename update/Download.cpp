#include "update/Download.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// The body file, opened when the first bytes of the body arrive.
class BodyFile {
public:
    BodyFile(const std::string &path, std::size_t maxBody) : path_(path), maxBody_(maxBody) {}
    ~BodyFile() { Close(); }

    bool Open()
    {
        if (!file_)
            file_ = std::fopen(path_.c_str(), "wb");
        return file_ != nullptr;
    }

    bool Append(const char *data, std::size_t size)
    {
        if (!Open() || size > maxBody_ - written_)
            return false;
        written_ += size;
        return std::fwrite(data, 1, size, file_) == size;
    }

    bool Close()
    {
        const bool ok = !file_ || std::fclose(file_) == 0;
        file_ = nullptr;
        return ok;
    }

private:
    std::string path_;
    std::size_t maxBody_;
    std::size_t written_ = 0;
    std::FILE *file_ = nullptr;
};

std::size_t WriteBody(char *data, std::size_t size, std::size_t count, void *user)
{
    const std::size_t bytes = size * count;
    // Any other count than the one given makes the transfer fail.
    return static_cast<BodyFile *>(user)->Append(data, bytes) ? bytes : 0;
}

struct EasyCleanup {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

} // namespace

void InitHttpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool DownloadToFile(const std::string &Url, const std::string &Path, const DownloadLimits &Limits)
{
    std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    if (!curl)
        return false;
    BodyFile body(Path, Limits.MaxBody);
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, Url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_PROXY, ""); // never a proxy from the environment
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, Limits.TotalMs);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Limits.MaxBody));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(c) != CURLE_OK)
        return false;
    // An empty body still replaces what an earlier download left.
    return body.Open() && body.Close();
}
