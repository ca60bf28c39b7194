// The autostart entry's Windows side: the command line in the per-user Run key read back by the
// system's own parser as the program and its arguments (blanks, quotes, trailing backslashes,
// non-ASCII), written, read and removed with the registry API, and the Run key as the default place.
#include "check.h"
#include "platform/windows/runkey.h"
#include "scratch.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

using namespace velmora::check;
namespace win = velmora::win;

namespace {

std::vector<std::wstring> parsed(const std::wstring &commandLine)
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> out(arguments, arguments + count);
    LocalFree(arguments);
    return out;
}

} // namespace

CHECK_CASE(theCommandLineParsesBackToTheProgramAndItsArguments)
{
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> cases{
        {L"C:\\Program Files\\Velmora\\torvik.exe", {L"--minimized"}},
        {L"C:\\Users\\李雷\\AppData\\Local\\Programs\\Velmora\\torvik.exe", {L"--minimized"}},
        {L"C:\\velmora\\torvik.exe", {L"a b", L"say \"hi\"", L"ends\\", L"dir with\\\\", L""}},
    };
    for (const auto &[program, arguments] : cases) {
        const std::wstring line = win::runCommandLine(program, arguments);
        CHECK(line.rfind(L"\"" + program + L"\"", 0) == 0); // the program always quoted, first
        std::vector<std::wstring> expected{program};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        CHECK(parsed(line) == expected);
    }
    CHECK(win::runCommandLine(L"C:\\Program Files\\Velmora\\torvik.exe", {L"--minimized"}) ==
          L"\"C:\\Program Files\\Velmora\\torvik.exe\" --minimized");
}

CHECK_CASE(writtenReadAndRemoved)
{
    const ScratchKey key(L"Run");
    const std::wstring command = L"\"C:\\Users\\李雷\\torvik.exe\" --minimized";
    CHECK(!win::readRunValue(L"Velmora", key.path()).has_value());
    CHECK(win::deleteRunValue(L"Velmora", key.path())); // nothing there: nothing left
    REQUIRE(win::writeRunValue(L"Velmora", command, key.path()));
    CHECK(userString(key.path(), L"Velmora") == std::optional<std::wstring>(command));
    CHECK(win::readRunValue(L"Velmora", key.path()) == std::optional<std::wstring>(command));
    REQUIRE(win::writeRunValue(L"Velmora", L"\"D:\\torvik.exe\" --minimized", key.path())); // rewritten
    CHECK(win::readRunValue(L"Velmora", key.path()) ==
          std::optional<std::wstring>(L"\"D:\\torvik.exe\" --minimized"));
    REQUIRE(setUserString(key.path(), L"Other", L"another program"));
    CHECK(win::deleteRunValue(L"Velmora", key.path()));
    CHECK(!win::readRunValue(L"Velmora", key.path()).has_value());
    CHECK(userString(key.path(), L"Other") == std::optional<std::wstring>(L"another program"));
    // A value of another type is not an entry of ours.
    REQUIRE(setUserDword(key.path(), L"Velmora", 1));
    CHECK(!win::readRunValue(L"Velmora", key.path()).has_value());
}

CHECK_CASE(theDefaultPlaceIsTheUsersRunKey)
{
    const std::wstring run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    REQUIRE(win::writeRunValue(L"VelmoraCheck", L"\"C:\\torvik.exe\" --minimized"));
    CHECK(userString(run, L"VelmoraCheck") == std::optional<std::wstring>(L"\"C:\\torvik.exe\" --minimized"));
    CHECK(win::deleteRunValue(L"VelmoraCheck"));
    CHECK(!userString(run, L"VelmoraCheck").has_value());
}
