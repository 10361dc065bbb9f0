#include "support/ChildMarks.h"
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include "widgets/Application.h"
#include "app/Entry.h"
#include "app/Unit2.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(HandlerException, IsShownInTheErrorBoxAndTheWindowGoesOn)
{
    FormHolder form;
    form->show();
    DialogRecorder dialogs;
    auto *button = new QPushButton(QStringLiteral("Fail"), form->GroupBox5);
    button->setGeometry(0, 250, 60, 20);
    button->show();
    int runs = 0;
    QObject::connect(button, &QPushButton::clicked, [&runs] {
        ++runs;
        throw Exception("Handler failed");
    });

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Error);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Handler failed"));
    EXPECT_EQ(dialogs.shown[0].caption, form->windowTitle());

    // The window keeps taking input.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(form->isVisible());
    form->Edit9->clear();
    QTest::keyClicks(form->Edit9, QStringLiteral("5"));
    EXPECT_EQ(form->Edit9->text(), QStringLiteral("5"));
}

TEST(EntryGuard, ShowsAnEscapingExceptionAndReturnsZero)
{
    DialogRecorder dialogs;
    Application->Title = QStringLiteral("Trellith");
    EXPECT_EQ(RunGuarded([] { throw Exception("Window cannot be created"); }), 0);
    EXPECT_EQ(RunGuarded([] { throw 42; }), 0);
    EXPECT_EQ(RunGuarded([] {}), 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Error);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Trellith"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Window cannot be created"));
    // Anything else is shown without text.
    EXPECT_EQ(dialogs.shown[1].icon, DialogIcon::Error);
    EXPECT_EQ(dialogs.shown[1].text, QString());
}

TEST(AboutCommand, ShowsTheAboutWindowModally)
{
    FormHolder form;
    TForm2 *saved = Form2;
    Form2 = new TForm2;
    form->show();
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        wasModal = Form2->isVisible() && QApplication::activeModalWidget() == Form2;
        Form2->reject();
    });
    form->About2->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(Form2->isVisible());
    delete Form2;
    Form2 = saved;
}

// Records what OpenLink hands to the desktop instead of opening it.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    LinkRecorder()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~LinkRecorder() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    QStringList opened;

public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

TEST(AboutWindow, EachLinkOpensExactlyItsCaptionOtherLabelsNothing)
{
    TForm2 about;
    about.show();
    LinkRecorder links;
    QLabel *products[] = {about.Label18, about.Label19, about.Label20, about.Label21,
                          about.Label22, about.Label23, about.Label24, about.Label27};
    QStringList captions;
    for (QLabel *link : products) {
        SCOPED_TRACE(link->objectName().toStdString());
        EXPECT_TRUE(link->text().startsWith(QStringLiteral(TRELLITH_MAKER_URL)));
        QTest::mouseClick(link, Qt::LeftButton);
        captions << link->text();
    }
    EXPECT_EQ(links.opened, captions);
    EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), 8);

    links.opened.clear();
    QTest::mouseClick(about.Label8, Qt::LeftButton);
    EXPECT_EQ(links.opened, QStringList{about.Label8->text()});
    EXPECT_EQ(about.Label8->text(), QStringLiteral(TRELLITH_MAKER_URL));

    // Names, descriptions and the header react to nothing.
    links.opened.clear();
    for (QLabel *label : about.Panel1->findChildren<QLabel *>())
        if (!std::count(std::begin(products), std::end(products), label))
            QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(about.Label6, Qt::LeftButton);
    EXPECT_TRUE(links.opened.isEmpty());
    EXPECT_EQ(about.Panel1->findChildren<QLabel *>().size(), 24);

    // Label18Click ignores a sender that is not a label.
    about.Label18Click(about.Panel1);
    EXPECT_TRUE(links.opened.isEmpty());
}

TEST(AboutWindow, LinkLabelsOpenWithTheKeyboardToo)
{
    TForm2 about;
    about.show();
    LinkRecorder links;
    about.Label20->setFocus();
    QTest::keyClick(about.Label20, Qt::Key_Return);
    EXPECT_EQ(links.opened, QStringList{about.Label20->text()});
}

// Close ends the program, so it runs in a child: this test program again,
// told by the environment to play the child's part.
constexpr char kCloseChild[] = "TRELLITH_CLOSE_COMMAND_CHILD";

TEST(CloseCommandChild, EndsTheProcess)
{
    if (!std::getenv(kCloseChild))
        GTEST_SKIP() << "runs only as the child of CloseCommand";
    FormHolder form;
    form->show();
    CloseWatch watch;
    form->installEventFilter(&watch);
    std::atexit([] { Mark("exit handlers ran"); });
    form->Close2->trigger();
    Mark("Close returned");
}

TEST(CloseCommand, EndsTheProcessAtOnceWithStatusZeroWithoutClosing)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCloseChild), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CloseCommandChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("mark: exit handlers ran"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Close returned"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("close event"))) << output.toStdString();
}

} // namespace

#include "CommandsTest.moc"
