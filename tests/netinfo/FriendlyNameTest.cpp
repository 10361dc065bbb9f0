// Interface names that are not valid UTF-8 reach GetAdaptersAddresses'
// friendly names with each bad byte as U+FFFD, and nothing else lost.
#include "NetFixture.h"

#include "platform/IpHelper.h"

#include <memory>
#include <string>

namespace {

// Raw bytes of an interface name, and the UTF-16 text they must turn into.
struct BadName {
    const char *name;
    std::string bytes;
    std::u16string expected;
};

// Each bad byte gives its own U+FFFD: the two bytes left in CutAtEnd give two, not one for the cut
// sequence as a whole. A valid neighbour survives, as the "(" after a lone lead byte does.
const BadName kBadNames[] = {
    {"LoneContinuation", "a\x80z", u"a\uFFFDz"},
    {"ByteFF", "\xFF", u"\uFFFD"},
    {"ByteFE", "x\xFE", u"x\uFFFD"},
    {"FiveByteLead", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"SixByteLead", "\xFC\x84", u"\uFFFD\uFFFD"},
    {"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"Surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"CutAtEnd", "eth\xE2\x82", u"eth\uFFFD\uFFFD"},
    {"LeadBeforeAscii", "\xC3(", u"\uFFFD("},
    {"GoodAfterBad", "\x80\xC3\xBC", u"\uFFFD\u00FC"},
};

class FriendlyNames : public NetTest, public ::testing::WithParamInterface<BadName> {};

TEST_P(FriendlyNames, EachBadByteBecomesOneReplacement)
{
    addAdapter(2, GetParam().bytes);
    ULONG size = 0;
    // With no block the call only reports the size, which the second call then needs.
    ASSERT_EQ(GetAdaptersAddresses(AF_INET_FAMILY, 0, nullptr, nullptr, &size), ERROR_BUFFER_OVERFLOW);
    auto block = std::make_unique<unsigned char[]>(size);
    auto *record = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(block.get());
    ASSERT_EQ(GetAdaptersAddresses(AF_INET_FAMILY, 0, nullptr, record, &size), NO_ERROR);
    // Stops here on a null name, since building a string from it would be undefined.
    ASSERT_NE(record->FriendlyName, nullptr);
    EXPECT_EQ(std::u16string(record->FriendlyName), GetParam().expected);
    // The single adapter must be the end of the list.
    EXPECT_EQ(record->Next, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bytes, FriendlyNames, ::testing::ValuesIn(kBadNames),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
