#pragma once
// The route tool's refusals in the window's language.
#include <string>

// `line` as the tool wrote it, its fixed sentence translated (RouteToolText.h);
// what the tool filled in stays as written, but for a closing part that is
// itself one of its sentences. The kernel's own words stay as they are, and
// a line the tool has no sentence for is given back unchanged.
std::string TranslatedToolLine(const std::string &line);
