/*
 * Inspects a parsed configuration and collects readable problem texts instead of stopping at the
 * first, so an empty object yields three. Missing members and wrong types are reported as problems
 * too, which is why each value is fetched with a null default and tested before it is converted.
 */
#include "configcheck.h"

namespace velmora::standin {

namespace {

using nlohmann::json;

// All three values must match within one entry. An absent member becomes null and compares
// unequal, and so does a port written as a string.
bool hasInbound(const json &inbounds, int port, const char *protocol)
{
    for (const json &inbound : inbounds) {
        if (inbound.is_object() && inbound.value("port", json()) == port &&
            inbound.value("protocol", json()) == protocol && inbound.value("listen", json()) == "127.0.0.1")
            return true;
    }
    return false;
}

// Returns the first match as a pointer into the given array, so the array must outlive its use.
const json *proxyOutbound(const json &outbounds)
{
    for (const json &outbound : outbounds) {
        if (outbound.is_object() && outbound.value("tag", json()) == "proxy")
            return &outbound;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> configProblems(const json &config)
{
    std::vector<std::string> problems;
    // value() throws on anything but an object, so this has to come first.
    if (!config.is_object())
        return {"configuration is not a JSON object"};

    const json inbounds = config.value("inbounds", json::array());
    if (!inbounds.is_array() || !hasInbound(inbounds, 10808, "socks"))
        problems.push_back("no socks inbound on 127.0.0.1:10808");
    if (!inbounds.is_array() || !hasInbound(inbounds, 10809, "http"))
        problems.push_back("no http inbound on 127.0.0.1:10809");

    const json outbounds = config.value("outbounds", json::array());
    const json *proxy = outbounds.is_array() ? proxyOutbound(outbounds) : nullptr;
    if (!proxy) {
        problems.push_back("no outbound tagged proxy");
        // The remaining checks all read from the proxy entry.
        return problems;
    }
    if (proxy->value("protocol", json()) != "vless")
        problems.push_back("proxy outbound is not vless");
    // Only the first server entry is examined; a path that does not resolve gives null, which then
    // fails both the address and the port check.
    const json server = proxy->value("/settings/vnext/0"_json_pointer, json());
    const json address = server.is_object() ? server.value("address", json()) : json();
    const json port = server.is_object() ? server.value("port", json()) : json();
    if (!address.is_string() || address.get<std::string>().empty())
        problems.push_back("proxy outbound has no server address");
    if (!port.is_number_integer() || port.get<int>() < 1 || port.get<int>() > 65535)
        problems.push_back("proxy outbound has no valid server port");
    return problems;
}

} // namespace velmora::standin
