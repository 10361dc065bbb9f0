#include "update/UpdateCheck.h"

#include "update/Download.h"
#include "update/UpdateFiles.h"
#include "update/UpdateUrl.h"
#include "update/VersionNumber.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace {

// Owned by the sender for the life of the process, as the notice requires.
constexpr char NoticeText[] = "UpdateTrellith";

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const std::string &path, WindowLink &window)
{
    File file(std::fopen(path.c_str(), "r"));
    if (!file)
        window.ShowMessage(QCoreApplication::translate("UpdateCheck", "Cannot open file."));
    return file;
}

void Compare(const std::string &local, const std::string &published, WindowLink &window)
{
    File localFile = OpenForReading(local, window);
    File publishedFile = OpenForReading(published, window);
    if (!localFile || !publishedFile)
        return;
    const std::string localText = ReadVersionText(localFile.get());
    const std::string publishedText = ReadVersionText(publishedFile.get());
    localFile.reset();
    publishedFile.reset();
    const auto localNumber = VersionNumber(localText);
    const auto publishedNumber = VersionNumber(publishedText);
    if (!localNumber || !publishedNumber)
        return;
    if (*localNumber < *publishedNumber)
        window.SendNotice(NoticeText);
}

} // namespace

void CheckForUpdate(std::stop_token Stop, WindowLink &Window)
{
    try {
        const std::string local = UpdateFilePath("update.dat");
        const std::string published = UpdateFilePath("update2.dat");
        // The download runs to its end even when the window has gone: it
        // leaves the published file for the next start.
        if (!DownloadToFile(UpdateUrl(), published, UpdateLimits()))
            return;
        if (Stop.stop_requested())
            return;
        Compare(local, published, Window);
    } catch (...) {
        // Every failure ends the check quietly.
    }
}

bool IsUpdateNotice(const char *Text)
{
    return Text && std::strcmp(Text, NoticeText) == 0;
}

UpdateCheck::UpdateCheck(QObject *Window, WindowLink::NoticeHandler OnNotice)
    : link_(std::make_shared<WindowLink>(Window, std::move(OnNotice)))
{
    std::promise<void> ended;
    ended_ = ended.get_future().share();
    try {
        thread_ = std::jthread([link = link_, ended = std::move(ended)](std::stop_token stop) mutable {
            CheckForUpdate(stop, *link);
            ended.set_value();
        });
    } catch (const std::system_error &) {
        // No thread, no check; the promise is gone, so Ended() is ready.
    }
}

UpdateCheck::~UpdateCheck()
{
    link_->Cut();
    thread_.request_stop();
    if (!thread_.joinable())
        return;
    // A check still running is mostly a download stuck in libcurl, which
    // cannot be made to give up at once: joining could hang the window's
    // thread, so the thread is left to end by the transfer's own limits.
    if (Running())
        thread_.detach();
    else
        thread_.join();
}

bool UpdateCheck::Running() const
{
    return ended_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool UpdateCheck::WaitFor(std::chrono::milliseconds Limit)
{
    if (ended_.wait_for(Limit) != std::future_status::ready)
        return false;
    if (thread_.joinable())
        thread_.join();
    return true;
}
