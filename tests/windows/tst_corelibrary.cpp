// Loading the core library the way the client does on Windows, after the host has limited where DLLs
// may come from: the stand-in core (built as libXray.dll) is loaded with LoadLibraryW and both entry
// points are called with the core's signatures; a DLL planted in the current folder is not loaded.
#include "base64.h"
#include "check.h"
#include "scratch.h"
#include "win32/dllsearch.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace velmora::check;
using nlohmann::json;

namespace {

// The core's C entry points, as the client's XrayCoreLibrary declares them.
using RunFunction = char *(*)(char *request);
using StopFunction = char *(*)();

std::filesystem::path programFolder()
{
    return std::filesystem::path(selfPath()).parent_path();
}

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<json> recordLines(const std::filesystem::path &path)
{
    std::vector<json> lines;
    std::istringstream text(readText(path));
    for (std::string line; std::getline(text, line);)
        lines.push_back(json::parse(line));
    return lines;
}

json decodedAnswer(const char *answer)
{
    const auto text = velmora::standin::fromBase64(answer ? answer : "");
    return text ? json::parse(*text, nullptr, false) : json();
}

} // namespace

CHECK_CASE(a_onlySystemAndApplicationFoldersAreSearched)
{
    const ScratchFolder downloads;
    std::filesystem::copy_file(programFolder() / "libXray.dll", downloads.path() / "planted.dll");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    REQUIRE(SetCurrentDirectoryW(downloads.path().c_str()));

    // Before: the current folder is searched, so the planted copy is found by name.
    HMODULE planted = LoadLibraryW(L"planted.dll");
    CHECK(planted != nullptr);
    if (planted)
        FreeLibrary(planted);

    CHECK(velmora::win::restrictDllSearch());
    planted = LoadLibraryW(L"planted.dll");
    CHECK(planted == nullptr);
    CHECK_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    // The application's own folder and the system folder still are.
    const HMODULE core = LoadLibraryW(L"libXray.dll");
    CHECK(core != nullptr);
    CHECK(LoadLibraryW(L"crypt32.dll") != nullptr);
    SetCurrentDirectoryW(previous);
    if (core)
        FreeLibrary(core);
}

CHECK_CASE(b_coreEntryPointsAreCalledWithTheirSignatures)
{
    const ScratchFolder home;
    const std::filesystem::path record = home.path() / "record.jsonl";
    REQUIRE(_wputenv_s(L"VELMORA_STANDIN_CORE_RECORD", record.c_str()) == 0);
    const std::string workingDir = toUtf8(home.path().generic_wstring());
    {
        std::ofstream config(home.path() / "config.json");
        config << json{{"inbounds",
                        {{{"listen", "127.0.0.1"}, {"port", 10808}, {"protocol", "socks"}},
                         {{"listen", "127.0.0.1"}, {"port", 10809}, {"protocol", "http"}}}},
                       {"outbounds",
                        {{{"tag", "proxy"},
                          {"protocol", "vless"},
                          {"settings", {{"vnext", {{{"address", "203.0.113.7"}, {"port", 443}}}}}}}}}};
    }

    const std::wstring path = (programFolder() / "libXray.dll").wstring();
    const HMODULE library = LoadLibraryW(path.c_str());
    REQUIRE(library != nullptr);
    const auto run =
        reinterpret_cast<RunFunction>(reinterpret_cast<void *>(GetProcAddress(library, "CGoRunXray")));
    const auto stop =
        reinterpret_cast<StopFunction>(reinterpret_cast<void *>(GetProcAddress(library, "CGoStopXray")));
    REQUIRE(run != nullptr);
    REQUIRE(stop != nullptr);

    // The start request as the client sends it: Base64 of the compact JSON, NUL-terminated, in a
    // buffer of ours that the core only reads.
    const std::string request = R"({"datDir":")" + workingDir + R"(/","configPath":")" + workingDir +
                                R"(/config.json","maxMemory":0})";
    std::string buffer = velmora::standin::toBase64(request);
    const json started = decodedAnswer(run(buffer.data()));
    CHECK_EQ(started.value("success", false), true);
    const json stopped = decodedAnswer(stop());
    CHECK_EQ(stopped.value("success", false), true);

    const std::vector<json> calls = recordLines(record);
    REQUIRE(calls.size() == 2);
    CHECK_EQ(calls[0]["call"].get<std::string>(), std::string("run"));
    CHECK_EQ(calls[0]["requestText"].get<std::string>(), request);
    CHECK(calls[0]["problems"].empty());
    CHECK_EQ(calls[1]["call"].get<std::string>(), std::string("stop"));
    FreeLibrary(library);
}
