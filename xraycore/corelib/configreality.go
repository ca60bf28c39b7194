package main

// The tunnel's transport: TCP with REALITY, the client side (the server's public key, short id, the
// name and browser fingerprint its handshake shows, the path a failed check fetches).

import (
	"encoding/base64"
	"encoding/hex"
	"encoding/json"
	"net/url"
	"strings"

	"github.com/xtls/xray-core/common/serial"
	"github.com/xtls/xray-core/transport/internet"
	"github.com/xtls/xray-core/transport/internet/reality"
	"github.com/xtls/xray-core/transport/internet/tls"
)

type streamFields struct {
	Network         string          `json:"network"`
	Security        string          `json:"security"`
	RealitySettings json.RawMessage `json:"realitySettings"`
}

type realityFields struct {
	ServerName    string `json:"serverName"`
	Fingerprint   string `json:"fingerprint"`
	Show          bool   `json:"show"`
	PublicKey     string `json:"publicKey"`
	ShortID       string `json:"shortId"`
	SpiderX       string `json:"spiderX"`
	Mldsa65Verify string `json:"mldsa65Verify"`
}

// The length of an ML-DSA-65 public key.
const mldsa65PublicKeySize = 1952

func streamSettings(raw json.RawMessage, at place) (*internet.StreamConfig, error) {
	var fields streamFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	switch strings.ToLower(fields.Network) {
	case "", "tcp", "raw":
	default:
		return nil, at.member("network").errorf("unknown transport %q (tcp)", fields.Network)
	}
	if strings.ToLower(fields.Security) != "reality" {
		return nil, at.member("security").errorf("only \"reality\" is supported, not %q", fields.Security)
	}
	if absent(fields.RealitySettings) {
		return nil, at.errorf("REALITY needs realitySettings")
	}
	security, err := realityClient(fields.RealitySettings, at.member("realitySettings"))
	if err != nil {
		return nil, err
	}
	message := serial.ToTypedMessage(security)
	return &internet.StreamConfig{
		ProtocolName:     "tcp",
		SecurityType:     message.Type,
		SecuritySettings: []*serial.TypedMessage{message},
	}, nil
}

func realityClient(raw json.RawMessage, at place) (*reality.Config, error) {
	var fields realityFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	config := &reality.Config{Show: fields.Show, ServerName: fields.ServerName}

	config.Fingerprint = strings.ToLower(fields.Fingerprint)
	if config.Fingerprint == "unsafe" || config.Fingerprint == "hellogolang" ||
		tls.GetFingerprint(config.Fingerprint) == nil {
		return nil, at.member("fingerprint").errorf("REALITY cannot use the fingerprint %q", fields.Fingerprint)
	}

	if fields.PublicKey == "" {
		return nil, at.member("publicKey").errorf("REALITY needs the server's public key")
	}
	key, err := base64.RawURLEncoding.DecodeString(fields.PublicKey)
	if err != nil || len(key) != 32 {
		return nil, at.member("publicKey").errorf("REALITY public key %q is not 32 bytes in URL-safe Base64",
			fields.PublicKey)
	}
	config.PublicKey = key

	// The short id is up to eight bytes in hexadecimal, padded with zeros.
	config.ShortId = make([]byte, 8)
	if len(fields.ShortID) > 16 {
		return nil, at.member("shortId").errorf("REALITY short id %q is longer than 16 digits", fields.ShortID)
	}
	if _, err := hex.Decode(config.ShortId, []byte(fields.ShortID)); err != nil {
		return nil, at.member("shortId").errorf("REALITY short id %q is not hexadecimal", fields.ShortID)
	}

	if fields.Mldsa65Verify != "" {
		verify, err := base64.RawURLEncoding.DecodeString(fields.Mldsa65Verify)
		if err != nil || len(verify) != mldsa65PublicKeySize {
			return nil, at.member("mldsa65Verify").errorf("REALITY ML-DSA-65 key is not valid")
		}
		config.Mldsa65Verify = verify
	}

	// The path the client fetches from the camouflage site when the server does not answer as REALITY.
	// Its query parameters tune that fetch; none are supported here.
	spider := fields.SpiderX
	if spider == "" {
		spider = "/"
	}
	parsed, err := url.Parse(spider)
	if spider[0] != '/' || err != nil || parsed.RawQuery != "" || parsed.ForceQuery {
		return nil, at.member("spiderX").errorf("REALITY spiderX %q must be a path without a query", fields.SpiderX)
	}
	config.SpiderX = parsed.String()
	config.SpiderY = make([]int64, 10)
	return config, nil
}
