#pragma once
// Sets (or, with no value, removes) an environment variable for the life of
// the object and then puts back what was there.
#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<std::string> value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        Set(name_, value);
    }
    ~ScopedEnv() { Set(name_, old_); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    static void Set(const char *name, const std::optional<std::string> &value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    const char *name_;
    std::optional<std::string> old_;
};
