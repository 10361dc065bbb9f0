// The decimal conversion the change rule and the version check rely on.
#include "widgets/Application.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// An empty `value` means the text must be refused, so one table holds both the accepted and the
// rejected texts.
struct Conversion {
    const char *text;
    std::optional<int> value; // none: EConvertError
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The quotes keep
// texts such as "" and " 1" readable.
void PrintTo(const Conversion &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

// The ends of a 32-bit int convert and one step beyond either throws. The lower end is written as
// a subtraction because 2147483648 does not fit an int literal.
const Conversion kConversions[] = {
    {"0", 0},
    {"007", 7},
    {"255", 255},
    {"-5", -5},
    {"+7", 7},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"", std::nullopt},
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"1\n", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"--1", std::nullopt},
    {"1a", std::nullopt},
    {"0x10", std::nullopt},
    {"1.5", std::nullopt},
};

class StrToIntTable : public ::testing::TestWithParam<Conversion> {};

TEST_P(StrToIntTable, ConvertsPlainDecimalsInRangeAndRejectsTheRest)
{
    const Conversion &c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
        return;
    }
    // Getting past the conversion means nothing was thrown, which is itself the failure.
    try {
        const int value = StrToInt(c.text);
        ADD_FAILURE() << "converted to " << value;
    } catch (const EConvertError &e) {
        EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntTable, ::testing::ValuesIn(kConversions));

} // namespace
