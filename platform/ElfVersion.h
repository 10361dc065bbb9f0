#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The file version (major, minor, release, build) stored in the
// ".note.trellith.version" note of an ELF file, if it has one.
std::optional<std::array<std::uint16_t, 4>> ReadElfVersionNote(const std::string &path);
