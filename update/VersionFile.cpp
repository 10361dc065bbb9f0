/*
 * Replaces the content of update.dat with the given digits, adding no line end; if the file cannot
 * be opened, a message box says so.
 */
#include "update/VersionFile.h"

#include "widgets/Dialogs.h"
#include "update/UpdateFiles.h"

#include <QCoreApplication>
#include <cstdio>

void WriteVersionFile(const std::string &Digits)
{
    const std::string path = UpdateFilePath("update.dat");
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file) {
        ShowMessage(QCoreApplication::translate("UpdateCheck", "Cannot open file update.dat"));
        return;
    }
    std::fputs(Digits.c_str(), file);
    std::fclose(file);
}
