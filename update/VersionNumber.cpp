/*
 * Reads a short version text and parses it, turning StrToInt's exception into an empty optional.
 */
#include "update/VersionNumber.h"

#include "widgets/Application.h"

std::string ReadVersionText(std::FILE *File)
{
    // Four characters plus the terminator: 12345 reads as 1234.
    char buffer[5] = {};
    if (!std::fgets(buffer, sizeof buffer, File))
        return {};
    return buffer;
}

std::optional<int> VersionNumber(const std::string &Text)
{
    try {
        return StrToInt(Text);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}
