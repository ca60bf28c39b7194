// The stand-in core's entry points, CGoRunXray and CGoStopXray, with the real core's C signatures and
// result form: Base64 of a JSON object with "success" and "data" or "error".
//
// CGoRunXray decodes the Base64 start request {"datDir", "configPath", "maxMemory"}, reads and checks
// the configuration it names (JSON, socks 127.0.0.1:10808, http 127.0.0.1:10809, a vless outbound
// tagged proxy with server address and port) and "starts" when all is well and nothing runs yet.
// CGoStopXray "stops" (success false when nothing runs).
//
// Record: every call appends one JSON line to the record file, the path in the environment variable
// VELMORA_STANDIN_CORE_RECORD when set (tests), else "standin-core-record.jsonl" beside the last
// configuration. Members: "call" ("run" or "stop"); for run also "requestText" (the decoded request),
// "request" (it parsed, or null), "config" (the configuration parsed, or null), "problems" (texts);
// then "running" (after the call), "result" (the JSON object answered) and "answer" (the text returned).
//
// Switches for tests, files in the start request's datDir, each consumed by the next start:
//   standin-fail-next-start  the start is refused: {"success": false, "error": <file text or a default>}
//   standin-raw-next-result  the start proceeds but answers the file's text as it is, not Base64
// and one in the datDir of the last start, consumed by the next stop:
//   standin-fail-next-stop   the stop answers a null pointer (a core that cannot be reached) and the
//                            core keeps running
#include "base64.h"
#include "configcheck.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#if defined(_WIN32)
#define STANDIN_EXPORT extern "C" __declspec(dllexport)
#else
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using nlohmann::ordered_json;
using namespace velmora::standin;

bool g_running = false;
std::string g_recordPath; // beside the last configuration, for stops without the variable
std::string g_datDir;     // of the last start, for the stop's switch
// The returned texts stay valid until the next call of the same entry point: they belong to the core.
std::string g_runAnswer;
std::string g_stopAnswer;

std::optional<std::string> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's text when it exists; the file is removed, so it acts once.
std::optional<std::string> takeMarker(const std::string &path)
{
    std::optional<std::string> text = readFile(path);
    if (text)
        std::remove(path.c_str());
    return text;
}

std::string directoryOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string recordPath()
{
    const char *path = std::getenv("VELMORA_STANDIN_CORE_RECORD");
    return path && *path ? std::string(path) : g_recordPath;
}

void record(const ordered_json &entry)
{
    const std::string path = recordPath();
    if (path.empty())
        return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << entry.dump() << '\n';
}

ordered_json success(const std::string &data)
{
    return ordered_json{{"success", true}, {"data", data}};
}

ordered_json failure(const std::string &error)
{
    return ordered_json{{"success", false}, {"error", error}};
}

ordered_json start(ordered_json &entry, const char *requestText)
{
    const std::optional<std::string> request = fromBase64(requestText ? requestText : "");
    if (!request)
        return failure("start request is not Base64");
    entry["requestText"] = *request;
    const ordered_json parsed = ordered_json::parse(*request, nullptr, false);
    if (!parsed.is_object() || !parsed.value("configPath", ordered_json()).is_string() ||
        !parsed.value("datDir", ordered_json()).is_string())
        return failure("start request lacks datDir or configPath");
    entry["request"] = parsed;

    const std::string configPath = parsed["configPath"].get<std::string>();
    const std::string datDir = parsed["datDir"].get<std::string>();
    g_datDir = datDir;
    g_recordPath = directoryOf(configPath) + "/standin-core-record.jsonl";

    const std::optional<std::string> configText = readFile(configPath);
    if (configText) {
        const ordered_json config = ordered_json::parse(*configText, nullptr, false);
        if (!config.is_discarded())
            entry["config"] = config;
    }
    if (const std::optional<std::string> error = takeMarker(datDir + "standin-fail-next-start"))
        return failure(error->empty() ? "start refused by standin-fail-next-start" : *error);
    if (g_running)
        return failure("core is already running");
    if (!configText)
        return failure("cannot read " + configPath);
    if (entry["config"].is_null())
        return failure("configuration is not valid JSON");

    std::string problems;
    for (const std::string &problem : configProblems(entry["config"])) {
        entry["problems"].push_back(problem);
        problems += (problems.empty() ? "" : "; ") + problem;
    }
    if (!problems.empty())
        return failure(problems);
    g_running = true;
    return success("Xray started");
}

} // namespace

STANDIN_EXPORT char *CGoRunXray(char *base64Request)
{
    ordered_json entry{{"call", "run"},
                       {"requestText", nullptr},
                       {"request", nullptr},
                       {"config", nullptr},
                       {"problems", ordered_json::array()}};
    ordered_json result;
    try {
        result = start(entry, base64Request);
    } catch (const std::exception &error) {
        result = failure(error.what());
    }
    g_runAnswer = toBase64(result.dump());
    if (entry["request"].is_object()) {
        const std::string datDir = entry["request"]["datDir"].get<std::string>();
        if (const std::optional<std::string> raw = takeMarker(datDir + "standin-raw-next-result"))
            g_runAnswer = *raw;
    }
    entry["running"] = g_running;
    entry["result"] = result;
    entry["answer"] = g_runAnswer;
    record(entry);
    return g_runAnswer.data();
}

STANDIN_EXPORT char *CGoStopXray()
{
    if (!g_datDir.empty() && takeMarker(g_datDir + "standin-fail-next-stop")) {
        record(
            ordered_json{{"call", "stop"}, {"running", g_running}, {"result", nullptr}, {"answer", nullptr}});
        return nullptr;
    }
    const ordered_json result = g_running ? success("Xray stopped") : failure("core is not running");
    g_running = false;
    g_stopAnswer = toBase64(result.dump());
    record(
        ordered_json{{"call", "stop"}, {"running", g_running}, {"result", result}, {"answer", g_stopAnswer}});
    return g_stopAnswer.data();
}
