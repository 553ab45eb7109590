/*
 * Each Set notes a variable's earlier value and then changes it; the destructor plays the notes
 * back through the same Apply, where an empty optional means unset.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        // Newest first, so after two Sets of one name the value from before the first is applied
        // last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            Apply(it->first, it->second);
        }
    }

    // False when the environment refused the change.
    bool Set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // Copied before Apply, since setenv may invalidate getenv's pointer.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        return Apply(name, value);
    }

private:
    static bool Apply(const std::string& name, const std::optional<std::string>& value) {
        return (value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str())) == 0;
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
