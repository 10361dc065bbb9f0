#include "ElfVersion.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr char kSectionName[] = ".note.trellith.version";
constexpr char kOwner[] = "Trellith";
constexpr std::uint32_t kVersionType = 1;

std::optional<std::vector<char>> ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

template <class T>
bool ReadAt(const std::vector<char> &file, std::uint64_t offset, T &out)
{
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

std::uint64_t Align4(std::uint64_t n)
{
    return (n + 3) & ~std::uint64_t(3);
}

// Walks the notes of one section and returns the version note's numbers.
std::optional<std::array<std::uint16_t, 4>> FindNote(const std::vector<char> &file,
                                                     std::uint64_t offset, std::uint64_t size)
{
    std::uint64_t end = offset + size;
    if (end < offset || end > file.size())
        return std::nullopt;
    while (offset + sizeof(Elf64_Nhdr) <= end) {
        Elf64_Nhdr header;
        ReadAt(file, offset, header);
        std::uint64_t name = offset + sizeof header;
        std::uint64_t desc = name + Align4(header.n_namesz);
        std::uint64_t next = desc + Align4(header.n_descsz);
        if (next > end)
            return std::nullopt;
        if (header.n_type == kVersionType && header.n_namesz == sizeof kOwner &&
            header.n_descsz == 8 && std::memcmp(file.data() + name, kOwner, sizeof kOwner) == 0) {
            std::array<std::uint16_t, 4> numbers;
            std::memcpy(numbers.data(), file.data() + desc, 8);
            return numbers;
        }
        offset = next;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::array<std::uint16_t, 4>> ReadElfVersionNote(const std::string &path)
{
    auto file = ReadWholeFile(path);
    if (!file)
        return std::nullopt;
    Elf64_Ehdr elf;
    if (!ReadAt(*file, 0, elf) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 ||
        elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;
    Elf64_Shdr names;
    if (!ReadAt(*file, elf.e_shoff + std::uint64_t(elf.e_shstrndx) * sizeof(Elf64_Shdr), names))
        return std::nullopt;
    for (unsigned i = 0; i < elf.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!ReadAt(*file, elf.e_shoff + std::uint64_t(i) * sizeof section, section))
            return std::nullopt;
        std::uint64_t nameAt = names.sh_offset + section.sh_name;
        if (section.sh_type != SHT_NOTE || nameAt + sizeof kSectionName > file->size() ||
            nameAt + sizeof kSectionName > names.sh_offset + names.sh_size)
            continue;
        if (std::memcmp(file->data() + nameAt, kSectionName, sizeof kSectionName) == 0)
            return FindNote(*file, section.sh_offset, section.sh_size);
    }
    return std::nullopt;
}
