#pragma once
// Puts the four file-version numbers into an ELF note of the executable
// that includes this once, where ElfVersion.h reads them back from the file.
#define TRELLITH_STR2(x) #x
#define TRELLITH_STR(x) TRELLITH_STR2(x)
#define TRELLITH_VERSION_NOTE(MAJOR, MINOR, RELEASE, BUILD)                              \
    __asm__(".pushsection .note.trellith.version,\"a\",@note\n"                          \
            ".balign 4\n"                                                                \
            ".long 9\n"  /* name size: "Trellith" and its zero */                        \
            ".long 8\n"  /* description size: four 16-bit numbers */                     \
            ".long 1\n"  /* note type: file version */                                   \
            ".asciz \"Trellith\"\n"                                                      \
            ".balign 4\n"                                                                \
            ".short " TRELLITH_STR(MAJOR) ", " TRELLITH_STR(MINOR) ", "                 \
            TRELLITH_STR(RELEASE) ", " TRELLITH_STR(BUILD) "\n"                         \
            ".balign 4\n"                                                                \
            ".popsection\n")
