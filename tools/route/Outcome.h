#pragma once
#include <cstring>
#include <string>

namespace routetool {

// How a step ended: error is 0 or an errno value; text is the most useful
// words about it (the kernel's own message when it gave one).
struct Outcome {
    int error = 0;
    std::string text;
    explicit operator bool() const { return error == 0; }
};

inline Outcome FromErrno(int error, std::string text = {})
{
    return {error, text.empty() ? std::string(std::strerror(error)) : std::move(text)};
}

} // namespace routetool
