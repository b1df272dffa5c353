#pragma once
// EError: the program's one error type, built from a catalogue key and the template's arguments.

#include <string>
#include <type_traits>

#include "error_catalogue.h"

class EError {
public:
    // Looks the key up, formats the template with the arguments (printf rules,
    // bounded at 1023 characters) and builds the report text.
    // std::string arguments are passed as their C strings, integers as int.
    // Without arguments the template is taken as it stands, so a template
    // with placeholders raised without its arguments never reads garbage.
    template <class... Args>
    EError(int category, int number, const Args&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            InitUnformatted(category, number);
        else
            Init(category, number, Arg(args)...);
    }
    virtual ~EError() = default;
    EError(const EError&) = default;
    EError& operator=(const EError&) = default;

    // Appends the report text to the status list as one line carrying the
    // error key; verbose adds the problem and solution lines.
    virtual void Report(bool verbose = false) const;

    const std::string& ReportText() const { return report_; }
    int Category() const { return category_; }
    int Number() const { return number_; }
    const std::string& Message() const { return message_; }
    const char* Problem() const { return problem_; }
    const char* Solution() const { return solution_; }

private:
    void Init(int category, int number, ...);
    void InitUnformatted(int category, int number);
    void Finish();

    static const char* Arg(const std::string& s) { return s.c_str(); }
    static const char* Arg(const char* s) { return s; }
    template <class T>
    static auto Arg(const T& v)
    {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            return static_cast<int>(v);
        } else {
            static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T>,
                          "EError arguments are texts, integers, floating-point values or pointers");
            return v;
        }
    }

    std::string report_;
    int category_ = 0;
    int number_ = 0;
    std::string message_;
    const char* problem_ = "";
    const char* solution_ = "";
};

// Raises SYS 30 "Out of memory." when an allocation returned null.
template <class T>
T* CheckAlloc(T* p)
{
    if (!p)
        throw EError(ecSYS, 30);
    return p;
}
