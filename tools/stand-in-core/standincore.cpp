// The stand-in core's entry points (CGoRunXray, CGoStopXray, CGoQueryTraffic, CGoReadLog, CGoProbe)
// with the real core's C signatures and result form: Base64 of a JSON object with "success" and "data"
// or "error".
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
// and in the datDir of the last start:
//   standin-fail-next-stop   consumed by the next stop: it answers a null pointer (a core that cannot
//                            be reached) and the core keeps running
//   standin-traffic          read by every traffic query while running: "<uplink> <downlink>" bytes
//                            (absent: 0 0); not running, the query fails like the real core's
//   standin-log              consumed by the next log read: its lines are the core's log lines
//   standin-probe            consumed by the next probe: the JSON object to answer as it is (absent:
//                            {"success": true, "data": "{\"status\":204,\"elapsedMs\":5}"}); the
//                            probe request is recorded ("call": "probe", "requestText")
#include "base64.h"
#include "configcheck.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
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
// The real core answers its entry points one at a time whatever the calling thread; so does this one.
std::mutex g_calls;
} // namespace

namespace {

using nlohmann::ordered_json;
using namespace velmora::standin;

bool g_running = false;
std::string g_recordPath; // beside the last configuration, for stops without the variable
std::string g_datDir;     // of the last start, for the stop's switch
// The returned texts stay valid until the next call of the same entry point: they belong to the core.
std::string g_runAnswer;
std::string g_stopAnswer;
std::string g_trafficAnswer;
std::string g_logAnswer;
std::string g_probeAnswer;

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
    const std::lock_guard<std::mutex> serialised(g_calls);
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
    const std::lock_guard<std::mutex> serialised(g_calls);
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

STANDIN_EXPORT char *CGoQueryTraffic()
{
    const std::lock_guard<std::mutex> serialised(g_calls);
    ordered_json result = failure("Xray is not running");
    if (g_running) {
        long long uplink = 0;
        long long downlink = 0;
        if (const std::optional<std::string> text = readFile(g_datDir + "standin-traffic"))
            std::istringstream(*text) >> uplink >> downlink;
        result = success(ordered_json{{"uplink", uplink}, {"downlink", downlink}}.dump());
    }
    g_trafficAnswer = toBase64(result.dump());
    return g_trafficAnswer.data();
}

STANDIN_EXPORT char *CGoReadLog()
{
    const std::lock_guard<std::mutex> serialised(g_calls);
    ordered_json lines = ordered_json::array();
    if (!g_datDir.empty()) {
        if (const std::optional<std::string> text = takeMarker(g_datDir + "standin-log")) {
            std::istringstream in(*text);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
        }
    }
    g_logAnswer = toBase64(success(ordered_json{{"lines", lines}, {"dropped", 0}}.dump()).dump());
    return g_logAnswer.data();
}

STANDIN_EXPORT char *CGoProbe(char *base64Request)
{
    const std::lock_guard<std::mutex> serialised(g_calls);
    const std::optional<std::string> request = fromBase64(base64Request ? base64Request : "");
    record(ordered_json{{"call", "probe"}, {"requestText", request ? *request : std::string()}});
    ordered_json result = success(ordered_json{{"status", 204}, {"elapsedMs", 5}}.dump());
    if (!g_datDir.empty()) {
        if (const std::optional<std::string> text = takeMarker(g_datDir + "standin-probe")) {
            const ordered_json scripted = ordered_json::parse(*text, nullptr, false);
            if (scripted.is_object())
                result = scripted;
        }
    }
    g_probeAnswer = toBase64(result.dump());
    return g_probeAnswer.data();
}
