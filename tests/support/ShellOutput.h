#pragma once
// What a shell command prints, for tests that compare with iproute2.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <string>

// Everything the command wrote to its standard output.
inline std::string CommandOutput(const std::string &command)
{
    std::string text;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            text.append(chunk, got);
        pclose(pipe);
    }
    return text;
}

// The JSON array a command such as `ip -j route show` prints; empty when it printed none.
inline QJsonArray CommandJson(const std::string &command)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(CommandOutput(command))).array();
}
