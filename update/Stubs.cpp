// Placeholders until the update check lands.
#include "app/Unit1.h"
#include "update/UpdateCheck.h"
#include "update/VersionFile.h"

// Nothing is written or shown; the thread function returns 0 at once, ending a thread that runs
// it.
void WriteVersionFile(const std::string &) {}
DWORD UpdateCheckThread(void *) { return 0; }
void TForm1::AttachUpdateNotice() {}
void TForm1::WMUpdateNotice(TMessage &) {}
void TForm1::BitBtn3Click(QObject *) {}
void TForm1::Label9Click(QObject *) {}
