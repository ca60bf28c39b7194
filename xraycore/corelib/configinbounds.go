package main

// The "inbounds": the local entrances, SOCKS (without authentication) and HTTP, with content sniffing.

import (
	"encoding/json"
	"strings"

	"github.com/xtls/xray-core/app/proxyman"
	"github.com/xtls/xray-core/common/net"
	"github.com/xtls/xray-core/common/serial"
	"github.com/xtls/xray-core/core"
	"github.com/xtls/xray-core/proxy/http"
	"github.com/xtls/xray-core/proxy/socks"
	"google.golang.org/protobuf/proto"
)

type inboundFields struct {
	Port     json.RawMessage `json:"port"`
	Listen   *string         `json:"listen"`
	Protocol string          `json:"protocol"`
	Sniffing json.RawMessage `json:"sniffing"`
	Settings json.RawMessage `json:"settings"`
	Tag      string          `json:"tag"`
}

type sniffingFields struct {
	Enabled      bool     `json:"enabled"`
	DestOverride []string `json:"destOverride"`
	MetadataOnly bool     `json:"metadataOnly"`
	RouteOnly    bool     `json:"routeOnly"`
}

type socksFields struct {
	Auth *string `json:"auth"`
	UDP  bool    `json:"udp"`
}

type httpFields struct{}

func inbound(raw json.RawMessage, at place) (*core.InboundHandlerConfig, error) {
	var fields inboundFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	var settings proto.Message
	var err error
	switch fields.Protocol {
	case "socks":
		settings, err = socksSettings(fields.Settings, at.member("settings"))
	case "http":
		settings, err = httpSettings(fields.Settings, at.member("settings"))
	default:
		return nil, at.member("protocol").errorf("unknown inbound protocol %q (socks or http)", fields.Protocol)
	}
	if err != nil {
		return nil, err
	}

	receiver := &proxyman.ReceiverConfig{}
	if absent(fields.Port) {
		return nil, at.errorf("no port")
	}
	if receiver.PortList, err = portList(fields.Port, at.member("port")); err != nil {
		return nil, err
	}
	if fields.Listen != nil {
		address, err := ipAddress(*fields.Listen, at.member("listen"))
		if err != nil {
			return nil, err
		}
		receiver.Listen = net.NewIPOrDomain(address)
	}
	if !absent(fields.Sniffing) {
		if receiver.SniffingSettings, err = sniffing(fields.Sniffing, at.member("sniffing")); err != nil {
			return nil, err
		}
	}
	return &core.InboundHandlerConfig{
		Tag:              fields.Tag,
		ReceiverSettings: serial.ToTypedMessage(receiver),
		ProxySettings:    serial.ToTypedMessage(settings),
	}, nil
}

func sniffing(raw json.RawMessage, at place) (*proxyman.SniffingConfig, error) {
	var fields sniffingFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	config := &proxyman.SniffingConfig{
		Enabled:      fields.Enabled,
		MetadataOnly: fields.MetadataOnly,
		RouteOnly:    fields.RouteOnly,
	}
	for i, protocol := range fields.DestOverride {
		switch strings.ToLower(protocol) {
		case "http":
			config.DestinationOverride = append(config.DestinationOverride, "http")
		case "tls", "https", "ssl":
			config.DestinationOverride = append(config.DestinationOverride, "tls")
		case "quic":
			config.DestinationOverride = append(config.DestinationOverride, "quic")
		default:
			return nil, at.member("destOverride").index(i).errorf("unknown protocol %q (http, tls or quic)", protocol)
		}
	}
	return config, nil
}

func socksSettings(raw json.RawMessage, at place) (proto.Message, error) {
	var fields socksFields
	if !absent(raw) {
		if err := decodeObject(raw, &fields, at); err != nil {
			return nil, err
		}
	}
	if fields.Auth != nil && *fields.Auth != "noauth" {
		return nil, at.member("auth").errorf("only \"noauth\" is supported, not %q", *fields.Auth)
	}
	return &socks.ServerConfig{AuthType: socks.AuthType_NO_AUTH, UdpEnabled: fields.UDP}, nil
}

func httpSettings(raw json.RawMessage, at place) (proto.Message, error) {
	if !absent(raw) {
		if err := decodeObject(raw, &httpFields{}, at); err != nil {
			return nil, err
		}
	}
	return &http.ServerConfig{}, nil
}
