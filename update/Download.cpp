/*
 * Fetches a URL into a file through the table from Curl(). DownloadToFile sets up one handle per
 * call and runs the transfer on the calling thread; libcurl gives each piece of the body to
 * WriteBody, which passes it to a BodyFile on that call's stack. A transfer that fails before any
 * body arrives leaves an existing file as it was.
 */
#include "update/Download.h"

#include "update/CurlLibrary.h"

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
        // written_ never exceeds maxBody_, so the subtraction cannot wrap. With a limit of 65536
        // and 65000 written, 536 more bytes fit and 537 fail.
        if (!Open() || size > maxBody_ - written_)
            return false;
        written_ += size;
        return std::fwrite(data, 1, size, file_) == size;
    }

    bool Close()
    {
        // fclose writes out what stdio still buffers, so a full disk may show only here.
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
    void operator()(CURL *curl) const { Curl()->easyCleanup(curl); }
};

} // namespace

void InitHttpClient()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (const CurlLibrary *curl = Curl())
            curl->globalInit(CURL_GLOBAL_DEFAULT);
    });
}

bool DownloadToFile(const std::string &Url, const std::string &Path, const DownloadLimits &Limits)
{
    const CurlLibrary *library = Curl();
    if (!library)
        return false;
    std::unique_ptr<CURL, EasyCleanup> curl(library->easyInit());
    if (!curl)
        return false;
    // The function is variadic: each number must already have the type its option reads, long or
    // curl_off_t.
    const auto setopt = library->easySetopt;
    BodyFile body(Path, Limits.MaxBody);
    CURL *c = curl.get();
    setopt(c, CURLOPT_URL, Url.c_str());
    setopt(c, CURLOPT_HTTPGET, 1L);
    setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    setopt(c, CURLOPT_MAXREDIRS, 5L);
    setopt(c, CURLOPT_PROXY, ""); // never a proxy from the environment
    setopt(c, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectMs);
    setopt(c, CURLOPT_TIMEOUT_MS, Limits.TotalMs);
    // Refuses early a body whose announced length is too large; Append still counts one that comes
    // without a length.
    setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Limits.MaxBody));
    setopt(c, CURLOPT_NOSIGNAL, 1L);
    setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    setopt(c, CURLOPT_WRITEDATA, &body);
    if (library->easyPerform(c) != CURLE_OK)
        return false;
    // An empty body still replaces what an earlier download left.
    return body.Open() && body.Close();
}
