// The real core library cross-built as libXray.dll (xraycore/, MinGW-w64): loaded with LoadLibraryW,
// started with a client configuration whose routing reads the geo files, its HTTP entrance answering a
// request, then stopped, the entrance closed, and a second stop answered as a success.
#include "base64.h"
#include "check.h"
#include "scratch.h"

#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

using namespace velmora::check;
using nlohmann::json;

namespace {

using RunFunction = char *(*)(char *request);
using StopFunction = char *(*)();

constexpr unsigned short kHttpPort = 10809;

// The client's inbounds, a REALITY outbound to a closed local port and rules over both geo files.
// The SOCKS entrance's UDP relay is off here only: Wine 8 does not implement the socket control
// (SIO_UDP_CONNRESET) that Go sets on every UDP socket on Windows, so a UDP listener fails under Wine.
const char *const kConfig = R"({
  "log": {"loglevel": "warning"},
  "inbounds": [
    {"port": 10808, "listen": "127.0.0.1", "protocol": "socks", "settings": {"auth": "noauth", "udp": false}},
    {"port": 10809, "listen": "127.0.0.1", "protocol": "http", "settings": {}}
  ],
  "outbounds": [
    {"tag": "proxy", "protocol": "vless",
     "settings": {"vnext": [{"address": "127.0.0.1", "port": 9, "users": [{"id": "0b6e4a64-4b8e-4d7c-9a43-0d6c1d2b7a11",
                   "encryption": "none", "flow": "xtls-rprx-vision"}]}]},
     "streamSettings": {"network": "tcp", "security": "reality",
                        "realitySettings": {"serverName": "reality.example", "fingerprint": "chrome",
                                            "publicKey": "2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I",
                                            "shortId": "6ba85179", "spiderX": "/", "mldsa65Verify": ""}}},
    {"tag": "direct", "protocol": "freedom"}
  ],
  "routing": {"domainStrategy": "AsIs", "rules": [
    {"type": "field", "outboundTag": "direct", "ip": ["geoip:private", "geoip:cn"]},
    {"type": "field", "outboundTag": "direct", "domain": ["geosite:private", "geosite:cn"]},
    {"type": "field", "network": "tcp,udp", "outboundTag": "proxy"}
  ]}
})";

std::filesystem::path fromEnvironment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

json answerOf(const char *answer)
{
    const auto text = velmora::standin::fromBase64(answer ? answer : "");
    return text ? json::parse(*text, nullptr, false) : json();
}

// Connects to the entrance and asks for a page on a closed private address; the entrance's answer
// (an error page, the address is routed direct and refuses) shows the core is serving. Empty when no
// connection could be made.
std::string askEntrance()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kHttpPort);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const std::string request = "GET http://127.0.0.1:9/ HTTP/1.1\r\nHost: 127.0.0.1:9\r\n\r\n";
        send(s, request.data(), int(request.size()), 0);
        DWORD limit = 10000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&limit), sizeof limit);
        char buffer[512];
        const int received = recv(s, buffer, sizeof buffer, 0);
        answer = received > 0 ? std::string(buffer, received) : std::string("(connected, no answer)");
    }
    closesocket(s);
    return answer;
}

} // namespace

CHECK_CASE(a_realCoreStartsServesAndStops)
{
    const std::filesystem::path library = fromEnvironment("VELMORA_REAL_CORE_DLL");
    const std::filesystem::path geo = fromEnvironment("VELMORA_REAL_CORE_GEO");
    REQUIRE(std::filesystem::exists(library));
    WSADATA wsa;
    REQUIRE(WSAStartup(MAKEWORD(2, 2), &wsa) == 0);

    const HMODULE core = LoadLibraryW(library.wstring().c_str());
    REQUIRE(core != nullptr);
    const auto run =
        reinterpret_cast<RunFunction>(reinterpret_cast<void *>(GetProcAddress(core, "CGoRunXray")));
    const auto stop =
        reinterpret_cast<StopFunction>(reinterpret_cast<void *>(GetProcAddress(core, "CGoStopXray")));
    REQUIRE(run != nullptr && stop != nullptr);

    // The working folder as the client lays it out: geo files and config.json together.
    const ScratchFolder home;
    std::filesystem::copy_file(geo / "geoip.dat", home.path() / "geoip.dat");
    std::filesystem::copy_file(geo / "geosite.dat", home.path() / "geosite.dat");
    std::ofstream(home.path() / "config.json", std::ios::binary) << kConfig;
    const json request = {{"datDir", home.path().string() + "\\"},
                          {"configPath", (home.path() / "config.json").string()},
                          {"maxMemory", 0}};
    std::string encoded = velmora::standin::toBase64(request.dump());

    const json started = answerOf(run(encoded.data()));
    CHECK_EQ(started.value("success", false), true);
    if (!started.value("success", false))
        std::printf("core answer: %s\n", started.dump().c_str());
    const std::string answer = askEntrance();
    CHECK_EQ(answer.rfind("HTTP/1.1", 0), std::size_t(0));

    CHECK_EQ(answerOf(stop()).value("success", false), true);
    CHECK_EQ(askEntrance(), std::string());
    CHECK_EQ(answerOf(stop()).value("success", false), true);

    // A refused start comes back as an answer, not a crash.
    std::string broken = velmora::standin::toBase64(R"({"datDir":"C:\\","configPath":"C:\\absent.json"})");
    const json refused = answerOf(run(broken.data()));
    CHECK_EQ(refused.value("success", true), false);
    CHECK(!refused.value("error", std::string()).empty());
    WSACleanup();
}
