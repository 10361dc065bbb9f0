#include "CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

std::optional<int> AnswerCommandLine(int argc, char **argv, const char *version)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // Qt's own one-dash options (-platform, -reverse) stay whole words, never -h or -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Shows this machine's network interfaces, persistent and active routes and\n"
        "IP configuration, and on the All Routes page every route of both families\n"
        "and every table, the policy rules and Which Route?; adds, edits and deletes\n"
        "routes, with Undo. See trellith(1).\n"
        "\n"
        "Keys: F5 refresh all tables, Ctrl+F the All Routes filter, Insert add,\n"
        "F2 edit, Delete delete the selected routes, Ctrl+Z undo the last change,\n"
        "Ctrl+Q close."));
    // Not Qt's ready-made options: those also offer --help-all, which needs the
    // application object this answer is given without.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Show the version."));
    parser.addOption(help);
    parser.addOption(showVersion);
    // Unknown arguments are not an error: the program ignores them.
    parser.parse(arguments);

    if (parser.isSet(help)) {
        // Without an application object Qt cannot name the program itself.
        const QString text = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("trellith"));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(showVersion)) {
        std::printf("trellith %s\n", version);
        return 0;
    }
    return std::nullopt;
}
