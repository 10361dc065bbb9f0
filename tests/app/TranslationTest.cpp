// The window in Russian with the translation a Russian locale loads, and in
// its own English texts without one.
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include "app/Translation.h"
#include "app/AboutWindow.h"
#include "widgets/Controls.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Asks the model for the heading, so the result is the text the header is given, whatever the
// column's width.
QString Header(const ListView *list, int column)
{
    return list->model()->headerData(column, Qt::Horizontal).toString();
}

TEST(Translation, RussianLocaleShowsTheWindowInRussian)
{
    // Declared before the form so that the translation is in place while the form sets its texts.
    // Locals are destroyed in reverse order, so it also outlives every window made in this test.
    const Translation russian(QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_TRUE(russian.Loaded());
    UseTypicalNetwork();
    FormHolder form;
    EXPECT_EQ(form->newVersionLabel->text(), QStringLiteral(u"Новая версия!"));
    EXPECT_EQ(form->fileMenu->title(), QStringLiteral(u"&Файл"));
    EXPECT_EQ(form->refreshAllTablesAction->text(), QStringLiteral(u"Обновить все таблицы"));
    EXPECT_EQ(form->ipConfigurationBox->title(), QStringLiteral(u"Конфигурация IP"));
    EXPECT_EQ(form->routePages->tabText(1), QStringLiteral(u"Активные маршруты"));
    EXPECT_EQ(Header(form->activeRoutes, 2), QStringLiteral(u"Шлюз"));
    EXPECT_EQ(form->keepPersistentCaption->text(), QStringLiteral(u"Сделать маршрут постоянным"));
    // Still one label per line of values, in the same order.
    EXPECT_EQ(form->ipConfigCaptions->text().count(QLatin1Char('\n')), 4);

    // The recorder has to exist before the click, so that the message raised by the refused fields
    // ends up in texts().
    DialogRecorder dialogs;
    form->addRouteButton->click(); // no destination: the fields are refused
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral(u"Неверный IP-адрес")});

    AboutWindow about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral(u"О программе"));
    // Only the beginning is compared, because the version number follows the translated word.
    EXPECT_TRUE(about.versionLabel->text().startsWith(QStringLiteral(u"Версия ")));
}

TEST(Translation, EnglishAndPlainLocalesKeepTheProgramsOwnTexts)
{
    // A fresh Translation and a fresh form are made for each locale, so no window is carried over
    // from one turn to the next.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const Translation translation(locale);
        EXPECT_FALSE(translation.Loaded());
        FormHolder form;
        EXPECT_EQ(form->newVersionLabel->text(), QStringLiteral("New Version!"));
        EXPECT_EQ(form->fileMenu->title(), QStringLiteral("&File"));
        EXPECT_EQ(Header(form->persistentRoutes, 0), QStringLiteral("Destination"));
    }
    // Once the Russian translation is gone, new windows are English again.
    { const Translation russian(QLocale(QLocale::Russian, QLocale::Russia)); }
    // The Translation in the block above is destroyed at its closing brace, before this form is
    // built, so the form shows what its destructor leaves behind.
    FormHolder form;
    EXPECT_EQ(form->routeEntryBox->title(), QStringLiteral("Add/Delete Route"));
}

// The boxes' standard buttons speak the user's language too: Qt's own
// translation where the system has it, else the program's, which carries them.
TEST(Translation, TheStandardButtonsOfABoxAreRussian)
{
    {
        // The enclosing block limits this translation to the first half. The second half must
        // begin without it, or the Russian text could not be put down to the program's own file.
        const Translation russian(QLocale(QLocale::Russian, QLocale::Russia));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Trellith"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral(u"Отмена"));
        // OK reads the same in both languages, so it is the Cancel button that shows whether a
        // translation is at work.
        EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    }
    // Loaded directly, without the Translation class, so that the program's file alone has to
    // supply the button texts. QTranslator joins the name, the underscore and the locale, trying
    // longer names such as trellith_ru_RU before shorter ones such as trellith_ru.
    QTranslator programOnly;
    ASSERT_TRUE(programOnly.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("trellith"),
                                 QStringLiteral("_"), QStringLiteral(":/i18n")));
    // Must come before the button box is made, since the standard buttons look up their texts on
    // creation.
    QCoreApplication::installTranslator(&programOnly);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral(u"Отмена"));
    // Without this the next box would still find the Russian text, and the English check below
    // would fail.
    QCoreApplication::removeTranslator(&programOnly);
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

// One entry of the translation source. `finished` stays true unless the translation element
// carries a type attribute.
struct Message {
    QString source;
    QString translation;
    bool finished = true;
};

// Reads the file as a stream: each message element opens a new entry, and the source and
// translation elements that follow fill the last one. Failures are recorded with EXPECT because
// ASSERT returns without a value, which a function returning a vector does not allow. After a
// failed open the caller's check on the number of messages stops the test.
std::vector<Message> MessagesOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"message") {
            // The two branches below use back(), which needs an entry to exist; hence their checks
            // for an empty list.
            messages.emplace_back();
        } else if (xml.name() == u"source" && !messages.empty()) {
            messages.back().source = xml.readElementText();
        } else if (xml.name() == u"translation" && !messages.empty()) {
            // The attribute is read before the text because readElementText moves the reader on to
            // the end tag, where the attributes are gone. A type of "unfinished", or any other
            // value, makes the entry count as not finished.
            messages.back().finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
            messages.back().translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// What a translation must carry over from its source: the places the
// program fills in, the lines, and the menu's key letter.
TEST(Translation, RussianTextsKeepWhatTheProgramFillsIn)
{
    const std::vector<Message> messages = MessagesOf(QStringLiteral(TRELLITH_TRANSLATIONS_DIR "/trellith_ru.ts"));
    // A lower bound, so that a file read as empty or cut short cannot pass by giving the loop
    // nothing to check.
    ASSERT_GE(messages.size(), 80u);
    for (const Message &m : messages) {
        SCOPED_TRACE(m.source.toStdString());
        EXPECT_TRUE(m.finished);
        EXPECT_FALSE(m.translation.trimmed().isEmpty());
        // Counts are compared, not positions, since word order may differ. For example "&File" and
        // "&Файл" have one ampersand each, no line break and no %1, so all three comparisons hold.
        EXPECT_EQ(m.translation.count(QStringLiteral("%1")), m.source.count(QStringLiteral("%1")));
        EXPECT_EQ(m.translation.count(QLatin1Char('\n')), m.source.count(QLatin1Char('\n')));
        EXPECT_EQ(m.translation.count(QLatin1Char('&')), m.source.count(QLatin1Char('&')));
    }
}

} // namespace
