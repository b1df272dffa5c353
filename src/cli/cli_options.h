#pragma once
// CliOptions: the one option parser of every `corvane` command, with the checked number and duration values.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Declare the options a command takes, then Parse its arguments. Options are
// "--name VALUE", "--name=VALUE" or "--name" (a flag); each may be given
// once, except those declared with Values. Every other argument is
// positional, and "--" ends the options. A wrong command line throws
// CliUsageError (cli_exit.h) with the reason.
class CliOptions {
public:
    // name with its dashes ("--port"); aliases are other spellings of it ("-classpath").
    CliOptions& Flag(const std::string& name, std::vector<std::string> aliases = {});
    CliOptions& Value(const std::string& name, std::vector<std::string> aliases = {});
    // An option with a value that may be given any number of times (GetAll).
    CliOptions& Values(const std::string& name);
    // The positional arguments: at least min, at most max; what names them in errors.
    CliOptions& Positional(size_t min, size_t max, const std::string& what);

    void Parse(const std::vector<std::string>& args);

    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    // The value given, or fallback when the option was not given.
    std::string Get(const std::string& name, const std::string& fallback = {}) const;
    // Every value of an option declared with Values, in the order given.
    std::vector<std::string> GetAll(const std::string& name) const;
    const std::vector<std::string>& Positionals() const { return positional_; }

private:
    // An option the command knows: its name and whether it takes a value.
    struct Known {
        std::string name;
        bool takesValue;
        bool repeatable = false;
    };
    const Known* Find(const std::string& spelling) const;

    std::vector<Known> known_;
    std::map<std::string, std::string> spellings_;  // spelling -> name
    std::map<std::string, std::string> values_;
    std::map<std::string, std::vector<std::string>> lists_;
    std::vector<std::string> positional_;
    size_t minPositional_ = 0, maxPositional_ = 0;
    std::string positionalWhat_ = "argument";
};

// The longest duration any command waits: a day.
inline constexpr double kMaxDurationSeconds = 86400;
// The most instructions --steps allows.
inline constexpr uint64_t kMaxSteps = 1000000000000ULL;

// A duration in whole or fractional seconds ("5", "0.25"): positive, at least
// a millisecond, at most kMaxDurationSeconds, no sign, exponent, "inf" or
// "nan". Returns milliseconds; throws CliUsageError naming option otherwise.
int64_t ParseDurationMs(const std::string& option, const std::string& text);
// A whole number from 1 to max; throws CliUsageError naming option otherwise.
uint64_t ParseCount(const std::string& option, const std::string& text, uint64_t max);
