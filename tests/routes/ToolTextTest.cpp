// The route tool's refusals in the window's language: its fixed sentences
// translated, what it filled in and the kernel's words left as written.
#include "app/Translation.h"
#include "routes/CommandOutcome.h"
#include "routes/ToolText.h"
#include "platform/RouteToolText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <string>
#include <vector>

namespace {

// The translation is a fixture member, so it lives for one test and is gone before the next.
// ToolLinesInEnglish, which does not use this fixture, depends on that.
class InRussian : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a translation that did not
    // load is reported as such and not as a row of wrong texts.
    void SetUp() override { ASSERT_TRUE(russian.Loaded()); }
    const Translation russian{QLocale(QLocale::Russian, QLocale::Russia)};
};

TEST_F(InRussian, EverySentenceTheToolCanWriteHasATranslation)
{
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    std::vector<const char *> sentences(routetext::Sentences.begin(), routetext::Sentences.end());
    sentences.insert(sentences.end(), routetext::PrefixFormSentences.begin(), routetext::PrefixFormSentences.end());
    for (const char *sentence : sentences) {
        SCOPED_TRACE(sentence);
        const QString source = QString::fromUtf8(sentence);
        // translate() hands back the source text when it finds no entry, so a result equal to the
        // source means a missing translation.
        const QString translated = QCoreApplication::translate("RouteTool", sentence);
        EXPECT_NE(translated, source);
        // A dropped placeholder would lose what the tool filled in. Comparing counts leaves a
        // translation free to reorder them.
        EXPECT_EQ(translated.count(placeholder), source.count(placeholder));
    }
}

struct Line {
    const char *name;
    std::string tool;     // as the tool wrote it
    std::string window;   // as the Russian window shows it
};

// TwoPartsAndTheUsage has %2 as the typed text: filling in the parts one after the other would put
// the usage there. In NestedSentence the part after the colon is itself a sentence of the tool and
// is translated, while "File exists" is the kernel's and stays. TheLongerSentenceWins also fits
// the shorter form that ends with the cause, which would swallow the closing sentence and leave it
// in English. The last two lines come back unchanged.
const Line kLines[] = {
    {"KernelWordsStay", "The route addition failed: File exists",
     "Не удалось добавить маршрут: File exists"},
    {"NestedSentence", "The route deletion failed: No such route.",
     "Не удалось удалить маршрут: Такого маршрута нет."},
    {"WhatWasTypedStays", "Bad destination address: \"10.2.x.0\".",
     "Неверный адрес назначения: «10.2.x.0»."},
    {"TwoPartsAndTheUsage", "Unexpected argument: \"%2\". Usage: route PRINT",
     "Лишний аргумент: «%2». Usage: route PRINT"},
    {"StoreFailureInsideARefusal",
     "The route addition failed: Cannot write /etc/trellith/persistent-routes: No space left on device",
     "Не удалось добавить маршрут: Не удалось записать /etc/trellith/persistent-routes: No space left on device"},
    {"MaskInsideARefusal", "The route deletion failed: The network mask 255.0.255.0 is not contiguous.",
     "Не удалось удалить маршрут: Маска сети 255.0.255.0 не является непрерывной."},
    {"TheLongerSentenceWins",
     "The route deletion failed: Device or resource busy Part of the deletion could not be undone.",
     "Не удалось удалить маршрут: Device or resource busy Часть удаления не удалось отменить."},
    {"ThreeParts", "The stored line 3 of /etc/trellith/persistent-routes could not be read: 10.0.0.0,x",
     "Не удалось прочитать строку 3 файла /etc/trellith/persistent-routes: 10.0.0.0,x"},
    {"TwoWordsOfThePrefixForms", "A route of type blackhole takes no gateway; write :: in its place.",
     "У маршрута типа blackhole нет шлюза; вместо него укажите ::."},
    {"StoredIpLine",
     "The stored line 2 of /etc/trellith/persistent-routes.ip could not be read: metric is given twice.",
     "Не удалось прочитать строку 2 файла /etc/trellith/persistent-routes.ip: metric указано дважды."},
    {"UnknownLineStays", "hanging", "hanging"},
    {"AlmostASentenceStays", "The route addition failed", "The route addition failed"},
};

// Inherits the loaded translation from InRussian, so each case runs in Russian.
class ToolLines : public InRussian, public testing::WithParamInterface<Line> {};

TEST_P(ToolLines, ReadInTheWindowsLanguage)
{
    EXPECT_EQ(TranslatedToolLine(GetParam().tool), GetParam().window);
}

INSTANTIATE_TEST_SUITE_P(Russian, ToolLines, testing::ValuesIn(kLines),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InRussian, TheStatusLineShowsTheRefusalAndItsCauseTranslated)
{
    // The tool's text ends without a full stop; the expected line adds one before the sentence
    // about the agent.
    const CommandOutcome outcome = DescribeOutcome(
        {"route", "DELETE", "10.99.0.0"}, "", {true, routetext::NoAuthenticationAgent,
                                               "The route deletion failed: Operation not permitted", false, {}, 0});
    EXPECT_EQ(outcome.kind, CommandOutcome::Refused);
    EXPECT_EQ(outcome.text, "Не удалось удалить маршрут: Operation not permitted. Агент аутентификации не запущен, "
                            "а для изменения маршрутов нужны права администратора.");
}

// With no translation alive the same inputs must come back exactly, so a line that is taken apart
// has to be put together again without loss.
TEST(ToolLinesInEnglish, StayAsTheToolWroteThem)
{
    for (const Line &line : kLines)
        EXPECT_EQ(TranslatedToolLine(line.tool), line.tool);
}

} // namespace
