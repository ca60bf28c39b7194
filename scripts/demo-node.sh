#!/usr/bin/env bash
# Prepares a VLESS + REALITY (xtls-rprx-vision) server on 127.0.0.1 for the development backend to
# serve as its first node, so that a client run against it really carries traffic:
#   scripts/demo-node.sh <xray executable> <folder> [port]
# Writes <folder>/server.json (run it with `xray run -c <folder>/server.json`) and prints the node's
# vless:// link. Fresh keys, short id and user id every time. The REALITY camouflage target is a second
# inbound of the same server, plain TLS on port + 1, which serves every handshake at once.
set -euo pipefail
xray="$1"
dir="$2"
port="${3:-18681}"
target_port=$((port + 1))
server_name="reality.example"

keys="$("$xray" x25519)"
private_key="$(sed -n 's/^PrivateKey: *//p' <<<"$keys")"
public_key="$(sed -n 's/^.*PublicKey)\{0,1\}: *//p' <<<"$keys")"
if [ -z "$private_key" ] || [ -z "$public_key" ]; then
    echo "demo-node: no key pair in the output of '$xray x25519':" >&2
    echo "$keys" >&2
    exit 1
fi
user_id="$("$xray" uuid)"
short_id="$(openssl rand -hex 8)"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
    -subj "/CN=$server_name" -addext "subjectAltName=DNS:$server_name" \
    -keyout "$dir/target.key" -out "$dir/target.crt" 2>/dev/null

cat >"$dir/server.json" <<EOF
{
  "log": {"loglevel": "warning"},
  "inbounds": [
    {
      "listen": "127.0.0.1", "port": $port, "protocol": "vless",
      "settings": {"clients": [{"id": "$user_id", "flow": "xtls-rprx-vision"}], "decryption": "none"},
      "streamSettings": {
        "network": "tcp", "security": "reality",
        "realitySettings": {"show": false, "target": "127.0.0.1:$target_port", "serverNames": ["$server_name"],
                            "privateKey": "$private_key", "shortIds": ["$short_id"]}
      }
    },
    {
      "tag": "camouflage", "listen": "127.0.0.1", "port": $target_port, "protocol": "vless",
      "settings": {"clients": [], "decryption": "none"},
      "streamSettings": {
        "network": "tcp", "security": "tls",
        "tlsSettings": {"serverName": "$server_name", "minVersion": "1.3",
                        "certificates": [{"certificateFile": "$dir/target.crt", "keyFile": "$dir/target.key"}]}
      }
    }
  ],
  "outbounds": [{"protocol": "freedom", "settings": {"domainStrategy": "UseIPv4"}}]
}
EOF

# The fragment is the node's name in the client, "本地 演示节点", percent-encoded.
echo "vless://$user_id@127.0.0.1:$port?encryption=none&flow=xtls-rprx-vision&security=reality&sni=$server_name&fp=chrome&pbk=$public_key&sid=$short_id&type=tcp&headerType=none#%E6%9C%AC%E5%9C%B0%20%E6%BC%94%E7%A4%BA%E8%8A%82%E7%82%B9"
