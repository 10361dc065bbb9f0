/*
 * Runs a child program that closes while its version request is still unanswered, and checks that
 * it gives up after about two seconds, exits with status 0 and writes nothing to standard error.
 */
#include "UpdateFixture.h"

#include <QElapsedTimer>
#include <QProcess>

TEST(ClosingTheWindow, WhileTheServerNeverAnswersEndsAfterTwoSecondsWithStatusZero)
{
    LocalHttpServer server;
    server.reply(VersionPath, {200, "1010", {}, true});
    QTemporaryDir programDir;
    QTemporaryDir runtimeDir;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(TRELLITH_CLOSE_CHILD),
                {QString::fromStdString(server.url(VersionPath)), programDir.path()});
    ASSERT_TRUE(child.waitForStarted());
    while (!child.readAllStandardOutput().contains("closing\n"))
        ASSERT_TRUE(child.waitForReadyRead(10000));
    // Timing starts once the child has announced its close, so its startup does not count.
    QElapsedTimer sinceClose;
    sinceClose.start();
    ASSERT_TRUE(child.waitForFinished(10000));
    const qint64 closing = sinceClose.elapsed();

    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(child.readAllStandardError().toStdString(), "");
    // The close waits its 2000 ms for the check and then goes on without it.
    EXPECT_GE(closing, 1900);
    // The upper bound leaves room for a slow machine but still catches a second full wait.
    EXPECT_LT(closing, 4000);
}
