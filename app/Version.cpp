/*
 * Turns the version note of an executable into a string of digits, and the first two of those into
 * display text: 1, 4, 0, 2 gives "1402", shown as "1.4".
 */
#include "app/Version.h"

#include "platform/ElfVersion.h"

std::string ReadVersionDigits(const std::string &path)
{
    auto numbers = ReadElfVersionNote(path);
    if (!numbers)
        return "0000";
    std::string digits;
    for (std::uint16_t number : *numbers)
        digits += std::to_string(number);
    return digits;
}

namespace {

std::string FirstTwoJoined(const std::string &digits)
{
    std::string text;
    // Missing characters count as '0', so an empty string gives "0.0".
    text += digits.size() > 0 ? digits[0] : '0';
    text += '.';
    text += digits.size() > 1 ? digits[1] : '0';
    return text;
}

} // namespace

std::string TitleOfDigits(const std::string &digits)
{
    return "Trellith v" + FirstTwoJoined(digits);
}

std::string VersionOfDigits(const std::string &digits)
{
    return FirstTwoJoined(digits);
}
