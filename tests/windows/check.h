#pragma once
// A small harness for the Windows checks (no Qt here): named cases, checks that report the file, the
// line and both values, children (the same program started again with "--child <name>") for what
// must happen in a process of its own, and an exit code that is the number of failed cases.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

namespace velmora::check {

using CaseFunction = void (*)();
using ChildFunction = int (*)();

struct CaseRegistration
{
    CaseRegistration(const char *name, CaseFunction function);
};
struct ChildRegistration
{
    ChildRegistration(const char *name, ChildFunction function);
};

// Thrown by REQUIRE to end the case at once.
struct CaseStopped
{};

void recordFailure(const char *file, int line, const std::string &what);

std::string toUtf8(const std::wstring &wide);
std::wstring toWide(const std::string &utf8);

template<typename T> std::string show(const T &value)
{
    if constexpr (std::is_same_v<T, std::wstring>) {
        return '"' + toUtf8(value) + '"';
    } else if constexpr (std::is_same_v<T, std::string>) {
        return '"' + value + '"';
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        return value ? show(*value) : std::string("(none)");
    } else {
        std::ostringstream text;
        text << value;
        return text.str();
    }
}

// This program's full path.
std::wstring selfPath();
struct RunOptions
{
    std::uint32_t flags = 0;    // CreateProcess flags
    bool underDebugger = false; // this process is the program's debugger
    // Set the standard handles: output and error become `output` (an inheritable handle, or none).
    bool setStandardHandles = false;
    void *output = nullptr;
};

// Runs the command line and waits; the program's exit code.
std::uint32_t runProgram(std::wstring commandLine, const RunOptions &options = {});
// Runs this program with "--child <name>" the same way.
std::uint32_t runChild(const char *name, const RunOptions &options = {});

} // namespace velmora::check

#define VELMORA_JOIN2(a, b) a##b
#define VELMORA_JOIN(a, b) VELMORA_JOIN2(a, b)

#define CHECK_CASE(name)                                                                                     \
    static void name();                                                                                      \
    static const velmora::check::CaseRegistration VELMORA_JOIN(name, _registration)(#name, name);            \
    static void name()

#define CHECK_CHILD(name)                                                                                    \
    static int name();                                                                                       \
    static const velmora::check::ChildRegistration VELMORA_JOIN(name, _registration)(#name, name);           \
    static int name()

#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            velmora::check::recordFailure(__FILE__, __LINE__, #condition);                                   \
    } while (0)

#define REQUIRE(condition)                                                                                   \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            velmora::check::recordFailure(__FILE__, __LINE__, "required: " #condition);                      \
            throw velmora::check::CaseStopped{};                                                             \
        }                                                                                                    \
    } while (0)

#define CHECK_EQ(actual, expected)                                                                           \
    do {                                                                                                     \
        const auto &actual_ = (actual);                                                                      \
        const auto &expected_ = (expected);                                                                  \
        if (!(actual_ == expected_))                                                                         \
            velmora::check::recordFailure(__FILE__, __LINE__,                                                \
                                          #actual " == " #expected ": got " +                                \
                                              velmora::check::show(actual_) + ", expected " +                \
                                              velmora::check::show(expected_));                              \
    } while (0)
