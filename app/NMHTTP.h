#pragma once
// Design settings of the version check's HTTP client component.
#include <string>

struct TNMHTTP {
    std::string Host;
    std::string Body = "Default.htm";
    std::string Header = "Head.txt";
    int Port = 0;
    std::string Proxy;
    int ProxyPort = 0;
    int ReportLevel = 0;
    bool InputFileMode = false;
    bool OutputFileMode = false;
};
