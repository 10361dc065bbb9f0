// The version note reader over any bytes given as an executable. A version it
// reports is the note's content, so its eight bytes are in the input right
// after the owner name.
#include "platform/ElfVersion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The input as a file without touching the disk.
std::string FileOf(const std::uint8_t *data, std::size_t size)
{
    static const int fd = memfd_create("trellith-fuzz-elf", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) < 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto version = ReadElfVersionNote(FileOf(data, size));
    if (!version)
        return 0;
    // Owner "Trellith" with its NUL, padded to four bytes, then the numbers.
    std::string note("Trellith\0\0\0\0", 12);
    note.append(reinterpret_cast<const char *>(version->data()), 8);
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    if (input.find(std::string_view(note.data(), 9)) == std::string_view::npos ||
        input.find(std::string_view(note.data() + 12, 8)) == std::string_view::npos)
        std::abort();
    return 0;
}
