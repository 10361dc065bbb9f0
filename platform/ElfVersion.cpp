/*
 * Finds the four version numbers that a 64-bit ELF file carries in a note section.
 * ReadElfVersionNote checks the file header, locates the table of section names and walks the
 * section headers to the named note section; FindNote then steps through the notes in it. Their
 * reads go through ElfFile, which refuses ranges outside the file, so an offset past the end
 * yields no data.
 */
#include "platform/ElfVersion.h"

#include <elf.h>

#include <cstring>
#include <fstream>

namespace {

constexpr char kSectionName[] = ".note.trellith.version";
constexpr char kOwner[] = "Trellith";
constexpr std::uint32_t kVersionType = 1;

// Reads only the headers, the section names and the note: the executable
// is megabytes, and start-up reads it for the title.
class ElfFile {
public:
    explicit ElfFile(const std::string &path) : in_(path, std::ios::binary)
    {
        // A file that cannot be opened keeps size_ at 0.
        if (in_.seekg(0, std::ios::end))
            size_ = std::uint64_t(in_.tellg());
    }
    explicit operator bool() const { return bool(in_); }
    std::uint64_t size() const { return size_; }

    bool read(std::uint64_t offset, void *out, std::uint64_t length)
    {
        // Compared by subtraction because offset + length could wrap: with size_ 100, offset 90
        // and length 20, 10 < 20 refuses the read.
        if (offset > size_ || size_ - offset < length)
            return false;
        // Clears the failure flags of an earlier short read, which would make the seek fail.
        in_.clear();
        in_.seekg(std::streamoff(offset));
        return bool(in_.read(static_cast<char *>(out), std::streamsize(length)));
    }
    template <class T>
    bool read(std::uint64_t offset, T &out) { return read(offset, &out, sizeof(T)); }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

std::uint64_t Align4(std::uint64_t n)
{
    return (n + 3) & ~std::uint64_t(3);
}

// Walks the notes of one section and returns the version note's numbers.
std::optional<std::array<std::uint16_t, 4>> FindNote(ElfFile &file, std::uint64_t offset, std::uint64_t size)
{
    std::uint64_t end = offset + size;
    // The first test catches a sum that wrapped round.
    if (end < offset || end > file.size())
        return std::nullopt;
    while (offset + sizeof(Elf64_Nhdr) <= end) {
        Elf64_Nhdr header;
        if (!file.read(offset, header))
            return std::nullopt;
        std::uint64_t name = offset + sizeof header;
        // For a version note at offset 100, the 12-byte header puts the name at 112; its 9 bytes
        // pad to 12, so the numbers start at 124 and the next note at 132.
        std::uint64_t desc = name + Align4(header.n_namesz);
        std::uint64_t next = desc + Align4(header.n_descsz);
        if (next > end)
            return std::nullopt;
        char owner[sizeof kOwner];
        if (header.n_type == kVersionType && header.n_namesz == sizeof kOwner && header.n_descsz == 8 &&
            file.read(name, owner, sizeof owner) && std::memcmp(owner, kOwner, sizeof kOwner) == 0) {
            std::array<std::uint16_t, 4> numbers;
            if (!file.read(desc, numbers.data(), 8))
                return std::nullopt;
            return numbers;
        }
        offset = next;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::array<std::uint16_t, 4>> ReadElfVersionNote(const std::string &path)
{
    ElfFile file(path);
    if (!file)
        return std::nullopt;
    Elf64_Ehdr elf;
    // The entry size must equal Elf64_Shdr, because the table is indexed by sizeof below.
    if (!file.read(0, elf) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 ||
        elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;
    Elf64_Shdr names;
    if (!file.read(elf.e_shoff + std::uint64_t(elf.e_shstrndx) * sizeof(Elf64_Shdr), names))
        return std::nullopt;
    for (unsigned i = 0; i < elf.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!file.read(elf.e_shoff + std::uint64_t(i) * sizeof section, section))
            return std::nullopt;
        // The bound counts the closing NUL of the name, so the comparison below also rejects
        // longer names that merely begin alike.
        std::uint64_t nameAt = names.sh_offset + section.sh_name;
        if (section.sh_type != SHT_NOTE || nameAt + sizeof kSectionName > names.sh_offset + names.sh_size)
            continue;
        char name[sizeof kSectionName];
        // The first section with this name decides; later ones are not tried.
        if (file.read(nameAt, name, sizeof name) && std::memcmp(name, kSectionName, sizeof kSectionName) == 0)
            return FindNote(file, section.sh_offset, section.sh_size);
    }
    return std::nullopt;
}
