package main

// The "outbounds": the tunnel (VLESS over TCP with REALITY), direct (freedom) and block (blackhole).

import (
	"encoding/json"

	"github.com/xtls/xray-core/app/proxyman"
	"github.com/xtls/xray-core/common/net"
	"github.com/xtls/xray-core/common/protocol"
	"github.com/xtls/xray-core/common/serial"
	"github.com/xtls/xray-core/common/uuid"
	"github.com/xtls/xray-core/core"
	"github.com/xtls/xray-core/proxy/blackhole"
	"github.com/xtls/xray-core/proxy/freedom"
	"github.com/xtls/xray-core/proxy/vless"
	"github.com/xtls/xray-core/proxy/vless/outbound"
	"github.com/xtls/xray-core/transport/internet"
	"google.golang.org/protobuf/proto"
)

type outboundFields struct {
	Tag            string          `json:"tag"`
	Protocol       string          `json:"protocol"`
	Settings       json.RawMessage `json:"settings"`
	StreamSettings json.RawMessage `json:"streamSettings"`
	Mux            json.RawMessage `json:"mux"`
}

type vlessFields struct {
	Vnext []json.RawMessage `json:"vnext"`
}

type vlessServerFields struct {
	Address string            `json:"address"`
	Port    uint16            `json:"port"`
	Users   []json.RawMessage `json:"users"`
}

type vlessUserFields struct {
	ID         string `json:"id"`
	Email      string `json:"email"`
	Encryption string `json:"encryption"`
	Flow       string `json:"flow"`
	// VLESS has no cipher of its own to choose; the member is accepted and has no effect, as in the
	// core's own loader.
	Security string `json:"security"`
}

type muxFields struct {
	Enabled     bool  `json:"enabled"`
	Concurrency int16 `json:"concurrency"`
}

type emptyFields struct{}

func outboundHandler(raw json.RawMessage, at place) (*core.OutboundHandlerConfig, error) {
	var fields outboundFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	sender := &proxyman.SenderConfig{TargetStrategy: internet.DomainStrategy_AS_IS}
	var settings proto.Message
	var err error
	switch fields.Protocol {
	case "vless":
		if settings, err = vlessSettings(fields.Settings, at.member("settings")); err != nil {
			return nil, err
		}
		if absent(fields.StreamSettings) {
			return nil, at.errorf("a VLESS outbound needs streamSettings with REALITY")
		}
		if sender.StreamSettings, err = streamSettings(fields.StreamSettings, at.member("streamSettings")); err != nil {
			return nil, err
		}
		if !absent(fields.Mux) {
			if sender.MultiplexSettings, err = multiplexing(fields.Mux, at.member("mux")); err != nil {
				return nil, err
			}
		}
	case "freedom", "blackhole":
		if !absent(fields.StreamSettings) || !absent(fields.Mux) {
			return nil, at.errorf("streamSettings and mux are not supported for %s", fields.Protocol)
		}
		if !absent(fields.Settings) {
			if err := decodeObject(fields.Settings, &emptyFields{}, at.member("settings")); err != nil {
				return nil, err
			}
		}
		if fields.Protocol == "freedom" {
			settings = &freedom.Config{DomainStrategy: internet.DomainStrategy_AS_IS}
		} else {
			settings = &blackhole.Config{}
		}
	default:
		return nil, at.member("protocol").errorf("unknown outbound protocol %q (vless, freedom or blackhole)",
			fields.Protocol)
	}
	return &core.OutboundHandlerConfig{
		Tag:            fields.Tag,
		SenderSettings: serial.ToTypedMessage(sender),
		ProxySettings:  serial.ToTypedMessage(settings),
	}, nil
}

// vlessSettings reads the one server and its one user.
func vlessSettings(raw json.RawMessage, at place) (proto.Message, error) {
	var fields vlessFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	if len(fields.Vnext) != 1 {
		return nil, at.member("vnext").errorf("must hold exactly one server")
	}
	at = at.member("vnext").index(0)
	var server vlessServerFields
	if err := decodeObject(fields.Vnext[0], &server, at); err != nil {
		return nil, err
	}
	address, err := hostAddress(server.Address, at.member("address"))
	if err != nil {
		return nil, err
	}
	if len(server.Users) != 1 {
		return nil, at.member("users").errorf("must hold exactly one user")
	}
	at = at.member("users").index(0)
	var user vlessUserFields
	if err := decodeObject(server.Users[0], &user, at); err != nil {
		return nil, err
	}
	id, err := uuid.ParseString(user.ID)
	if err != nil {
		return nil, at.member("id").wrap(err)
	}
	switch user.Flow {
	case "", vless.XRV, vless.XRV + "-udp443":
	default:
		return nil, at.member("flow").errorf("unknown flow %q", user.Flow)
	}
	if user.Encryption != "none" {
		return nil, at.member("encryption").errorf("only \"none\" is supported, not %q", user.Encryption)
	}
	account := &vless.Account{Id: id.String(), Flow: user.Flow, Encryption: user.Encryption}
	return &outbound.Config{Vnext: &protocol.ServerEndpoint{
		Address: net.NewIPOrDomain(address),
		Port:    uint32(server.Port),
		User:    &protocol.User{Email: user.Email, Account: serial.ToTypedMessage(account)},
	}}, nil
}

func multiplexing(raw json.RawMessage, at place) (*proxyman.MultiplexingConfig, error) {
	var fields muxFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	// A concurrency below zero turns multiplexing off altogether; "reject" is the core's default for
	// QUIC inside it.
	return &proxyman.MultiplexingConfig{
		Enabled:         fields.Enabled,
		Concurrency:     int32(fields.Concurrency),
		XudpProxyUDP443: "reject",
	}, nil
}
