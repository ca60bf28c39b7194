package main

// The library's own configuration loader: the client's JSON configuration to the core's Config
// message, for exactly the features the client's configuration builder uses. The core's general JSON
// loader would carry every protocol and transport of the core into this library; this one carries
// none of them, and refuses any member or value it does not know, so a configuration it would only
// half understand never starts.

import (
	"encoding/json"
	"strings"

	"github.com/xtls/xray-core/app/dispatcher"
	applog "github.com/xtls/xray-core/app/log"
	"github.com/xtls/xray-core/app/policy"
	"github.com/xtls/xray-core/app/proxyman"
	"github.com/xtls/xray-core/app/stats"
	"github.com/xtls/xray-core/common/log"
	"github.com/xtls/xray-core/common/serial"
	"github.com/xtls/xray-core/core"
)

type configFile struct {
	Log       json.RawMessage   `json:"log"`
	DNS       json.RawMessage   `json:"dns"`
	Inbounds  []json.RawMessage `json:"inbounds"`
	Outbounds []json.RawMessage `json:"outbounds"`
	Routing   json.RawMessage   `json:"routing"`
	Stats     json.RawMessage   `json:"stats"`
	Policy    json.RawMessage   `json:"policy"`
}

type logFields struct {
	LogLevel *string `json:"loglevel"`
}

type policyFields struct {
	System json.RawMessage `json:"system"`
}

type systemPolicyFields struct {
	StatsInboundUplink    bool `json:"statsInboundUplink"`
	StatsInboundDownlink  bool `json:"statsInboundDownlink"`
	StatsOutboundUplink   bool `json:"statsOutboundUplink"`
	StatsOutboundDownlink bool `json:"statsOutboundDownlink"`
}

// loader holds what one load shares between sections: the geo lists read so far.
type loader struct {
	geo *geoLists
}

// loadConfig reads a configuration; the geo files come from the asset folder.
func loadConfig(data []byte) (*core.Config, error) {
	var file configFile
	if err := decodeObject(data, &file, ""); err != nil {
		return nil, err
	}
	l := &loader{geo: newGeoLists()}

	// The applications in the order the core starts them: the log first, so the others can log while
	// they start.
	logConfig, err := logSettings(file.Log, "log")
	if err != nil {
		return nil, err
	}
	config := &core.Config{App: []*serial.TypedMessage{
		serial.ToTypedMessage(logConfig),
		serial.ToTypedMessage(&dispatcher.Config{}),
		serial.ToTypedMessage(&proxyman.InboundConfig{}),
		serial.ToTypedMessage(&proxyman.OutboundConfig{}),
	}}
	if !absent(file.Stats) {
		if err := decodeObject(file.Stats, &emptyFields{}, "stats"); err != nil {
			return nil, err
		}
		config.App = append(config.App, serial.ToTypedMessage(&stats.Config{}))
	}
	if !absent(file.Routing) {
		routing, err := l.routing(file.Routing, "routing")
		if err != nil {
			return nil, err
		}
		config.App = append(config.App, serial.ToTypedMessage(routing))
	}
	if !absent(file.DNS) {
		dns, err := l.dns(file.DNS, "dns")
		if err != nil {
			return nil, err
		}
		config.App = append(config.App, serial.ToTypedMessage(dns))
	}
	if !absent(file.Policy) {
		policies, err := policySettings(file.Policy, "policy")
		if err != nil {
			return nil, err
		}
		config.App = append(config.App, serial.ToTypedMessage(policies))
	}

	for i, raw := range file.Inbounds {
		handler, err := inbound(raw, place("inbounds").index(i))
		if err != nil {
			return nil, err
		}
		config.Inbound = append(config.Inbound, handler)
	}
	for i, raw := range file.Outbounds {
		handler, err := outboundHandler(raw, place("outbounds").index(i))
		if err != nil {
			return nil, err
		}
		config.Outbound = append(config.Outbound, handler)
	}
	return config, nil
}

// logSettings: both the access and the error log go to the console handler, which is this library's
// ring of lines; without the section only warnings and worse are kept.
func logSettings(raw json.RawMessage, at place) (*applog.Config, error) {
	if absent(raw) {
		return &applog.Config{
			AccessLogType: applog.LogType_None,
			ErrorLogType:  applog.LogType_Console,
			ErrorLogLevel: log.Severity_Warning,
		}, nil
	}
	var fields logFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	config := &applog.Config{
		AccessLogType: applog.LogType_Console,
		ErrorLogType:  applog.LogType_Console,
		ErrorLogLevel: log.Severity_Warning,
	}
	if fields.LogLevel != nil {
		switch strings.ToLower(*fields.LogLevel) {
		case "debug":
			config.ErrorLogLevel = log.Severity_Debug
		case "info":
			config.ErrorLogLevel = log.Severity_Info
		case "warning":
		case "error":
			config.ErrorLogLevel = log.Severity_Error
		case "none":
			config.AccessLogType = applog.LogType_None
			config.ErrorLogType = applog.LogType_None
		default:
			return nil, at.member("loglevel").errorf("unknown level %q (debug, info, warning, error or none)",
				*fields.LogLevel)
		}
	}
	return config, nil
}

// policySettings: the system's traffic counters (the client reads the outbound ones).
func policySettings(raw json.RawMessage, at place) (*policy.Config, error) {
	var fields policyFields
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	config := &policy.Config{Level: map[uint32]*policy.Policy{}}
	if !absent(fields.System) {
		var system systemPolicyFields
		if err := decodeObject(fields.System, &system, at.member("system")); err != nil {
			return nil, err
		}
		config.System = &policy.SystemPolicy{Stats: &policy.SystemPolicy_Stats{
			InboundUplink:    system.StatsInboundUplink,
			InboundDownlink:  system.StatsInboundDownlink,
			OutboundUplink:   system.StatsOutboundUplink,
			OutboundDownlink: system.StatsOutboundDownlink,
		}}
	}
	return config, nil
}
