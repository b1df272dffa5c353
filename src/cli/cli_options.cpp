// The option parser and value checks of the `corvane` commands.
#include "cli_options.h"

#include <cmath>
#include <cstdio>

#include "cli_exit.h"

// Parses a command's arguments against the options it declared, and checks duration and count
// values. Flag, Value and Values record each option in known_ and map its spellings to one name;
// Parse looks spellings up there and stores results under that name, so Has, Get and GetAll must
// be asked for the declared name, not an alias. Declarations therefore come before Parse, and
// results after it. Errors leave as CliUsageError exceptions.
CliOptions& CliOptions::Flag(const std::string& name, std::vector<std::string> aliases)
{
    known_.push_back({name, false});
    spellings_[name] = name;
    for (const std::string& a : aliases)
        spellings_[a] = name;
    return *this;
}

CliOptions& CliOptions::Value(const std::string& name, std::vector<std::string> aliases)
{
    known_.push_back({name, true});
    spellings_[name] = name;
    for (const std::string& a : aliases)
        spellings_[a] = name;
    return *this;
}

CliOptions& CliOptions::Values(const std::string& name)
{
    // The third member marks the option repeatable, which lifts the "given twice" check and makes
    // Parse collect its values in lists_.
    known_.push_back({name, true, true});
    spellings_[name] = name;
    return *this;
}

std::vector<std::string> CliOptions::GetAll(const std::string& name) const
{
    auto it = lists_.find(name);
    return it == lists_.end() ? std::vector<std::string>{} : it->second;
}

CliOptions& CliOptions::Positional(size_t min, size_t max, const std::string& what)
{
    minPositional_ = min;
    maxPositional_ = max;
    positionalWhat_ = what;
    return *this;
}

const CliOptions::Known* CliOptions::Find(const std::string& spelling) const
{
    // Two steps: the spelling gives the declared name, and the name gives the record.
    auto it = spellings_.find(spelling);
    if (it == spellings_.end())
        return nullptr;
    for (const Known& s : known_)
        if (s.name == it->second)
            return &s;
    return nullptr;
}

void CliOptions::Parse(const std::vector<std::string>& args)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        // A lone "-" is too short to be an option and counts as positional, as does everything
        // after "--".
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            positional_.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string spelling = a;
        std::optional<std::string> inlineValue;
        // Only double-dash options split at "="; "-x=1" is looked up whole. The first "=" divides,
        // so "--a=b=c" gives the value "b=c".
        if (size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            spelling = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        const Known* known = Find(spelling);
        if (!known)
            throw CliUsageError("unknown option " + spelling);
        // Checked by declared name, so an option and its alias together also count as twice.
        if (values_.count(known->name) && !known->repeatable)
            throw CliUsageError(known->name + " given twice");
        if (!known->takesValue) {
            if (inlineValue)
                throw CliUsageError(known->name + " takes no value");
            // The empty entry is what makes Has true for a flag.
            values_[known->name] = "";
        } else if (inlineValue) {
            values_[known->name] = *inlineValue;
        } else {
            if (i + 1 >= args.size())
                throw CliUsageError(known->name + " needs a value");
            // Takes the next argument as it stands, even one starting with "-", and steps i past
            // it so it is not parsed again.
            values_[known->name] = args[++i];
        }
        // values_ keeps just the latest value of a repeatable option; the list keeps them all in
        // order.
        if (known->repeatable)
            lists_[known->name].push_back(values_[known->name]);
    }
    if (positional_.size() < minPositional_)
        throw CliUsageError("no " + positionalWhat_ + " given");
    // With a maximum of 1, the second positional, at index 1, is the one named.
    if (positional_.size() > maxPositional_)
        throw CliUsageError("unexpected argument '" + positional_[maxPositional_] + "'");
}

std::string CliOptions::Get(const std::string& name, const std::string& fallback) const
{
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

int64_t ParseDurationMs(const std::string& option, const std::string& text)
{
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", kMaxDurationSeconds);
    const std::string why = option + " takes a number of seconds above 0 and at most " + limit + " (e.g. 5 or 0.5), not '" +
                            text + "'";
    // Digits with at most one decimal point: no sign, exponent, hex, inf or nan.
    size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits++;
        else if (c == '.')
            points++;
        else
            throw CliUsageError(why);
    }
    // Refuses "." for having no digit and "1.2.3" for two points; "5." and ".5" pass.
    if (digits == 0 || points > 1 || digits > 12)
        throw CliUsageError(why);
    const double seconds = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(seconds) || seconds > kMaxDurationSeconds)
        throw CliUsageError(why);
    // Rounds to the nearest millisecond: "0.25" gives 250, while "0.0004" rounds to 0 and is
    // refused below.
    const int64_t ms = std::llround(seconds * 1000.0);
    if (ms < 1)
        throw CliUsageError(why);
    return ms;
}

uint64_t ParseCount(const std::string& option, const std::string& text, uint64_t max)
{
    const std::string why =
        option + " takes a whole number from 1 to " + std::to_string(max) + ", not '" + text + "'";
    // 20 digits is the length of the largest uint64_t; leading zeros count towards it.
    if (text.empty() || text.size() > 20)
        throw CliUsageError(why);
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            throw CliUsageError(why);
        // Tests before multiplying, so the product is not formed first. With max 100 and n 10, a
        // next digit 0 allows up to 10 and gives 100, while a digit 1 allows up to 9 and is
        // refused.
        if (n > (max - static_cast<uint64_t>(c - '0')) / 10)
            throw CliUsageError(why);
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    // Catches "0" and "000", which pass the digit loop.
    if (n < 1)
        throw CliUsageError(why);
    return n;
}
