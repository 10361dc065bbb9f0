#include "update/UpdateCheck.h"

#include "update/Download.h"
#include "update/UpdateFiles.h"
#include "update/UpdateUrl.h"
#include "update/VersionNumber.h"
#include "update/WindowLink.h"

#include "widgets/Messages.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Owned by the sender for the life of the process, as the notice requires.
constexpr char NoticeText[] = "UpdateTrellith";

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const std::string &path, WindowLink *window)
{
    File file(std::fopen(path.c_str(), "r"));
    if (!file && window)
        window->ShowMessage(QCoreApplication::translate("UpdateCheck", "Cannot open file."));
    return file;
}

void CheckForUpdate(WindowLink *window)
{
    const std::string local = UpdateFilePath("update.dat");
    const std::string published = UpdateFilePath("update2.dat");
    if (!DownloadToFile(UpdateUrl(), published, UpdateLimits()))
        return;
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
    if (*localNumber < *publishedNumber && window)
        window->SendNotice(NoticeText);
}

} // namespace

DWORD UpdateCheckThread(void *)
{
    // Taken once: the window this check reports to, however long it runs.
    const std::shared_ptr<WindowLink> window = CurrentWindowLink();
    try {
        CheckForUpdate(window.get());
    } catch (...) {
        // Every failure ends the check quietly.
    }
    if (window)
        window->CloseThreadHandle();
    return 0;
}

void UpdateThreadHandleStored()
{
    if (const std::shared_ptr<WindowLink> window = CurrentWindowLink())
        window->HandleStored();
}

bool IsUpdateNotice(const TMessage &Message)
{
    const auto *text = reinterpret_cast<const char *>(Message.LParam);
    return Message.Msg == WM_USER && text && std::strcmp(text, NoticeText) == 0;
}
