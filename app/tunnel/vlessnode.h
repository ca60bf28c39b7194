#pragma once
// One server as a vless:// link describes it: the connection parameters the Xray configuration needs.

#include <QString>
#include <QStringView>
#include <optional>

namespace velmora {

struct VlessNode
{
    QString uuid;    // the user-info part
    QString address; // the host; an IPv6 literal without its brackets
    int port = 0;    // 0 when the link names no port
    // Query values; absent when the link does not carry them, which differs from present but empty.
    std::optional<QString> flow;        // "flow"
    std::optional<QString> publicKey;   // "pbk"
    std::optional<QString> shortId;     // "sid"
    std::optional<QString> serverName;  // "sni", else "serverName"
    std::optional<QString> fingerprint; // "fp"
    std::optional<QString> name;        // the fragment, percent-decoded; absent when missing or empty

    // Reads a "vless://" link as a URI (RFC 3986); nothing when the prefix is missing or the link is
    // malformed (bad port, unclosed or invalid IP literal).
    static std::optional<VlessNode> parse(QStringView link);

    bool operator==(const VlessNode &) const = default;
};

} // namespace velmora
