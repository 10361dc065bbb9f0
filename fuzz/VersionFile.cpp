// The version file reader: the text is the start of the file's first line, at
// most four characters, and the number is that text as a plain signed decimal.
#include "update/VersionNumber.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<int> Decimal(std::string_view text)
{
    // from_chars takes a minus sign but no plus.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::FILE *file = fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
    if (!file)
        return 0; // fmemopen refuses an empty buffer
    const std::string text = ReadVersionText(file);
    std::fclose(file);
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t lineEnd = text.find('\n');
    if (text.size() > 4 || !input.starts_with(text) || (lineEnd != std::string::npos && lineEnd + 1 != text.size()))
        std::abort();
    if (VersionNumber(text) != Decimal(text))
        std::abort();
    return 0;
}
