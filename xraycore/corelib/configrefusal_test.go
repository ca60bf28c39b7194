package main

import (
	"strings"
	"testing"
)

// A member or a value the loader does not know is refused, with its place: a builder change the
// library does not follow fails at the first start instead of running half configured. Most of these
// the core's own loader accepts (several it would silently ignore).
func TestUnknownMembersAndValuesAreRefused(t *testing.T) {
	useGeoFixtures(t)
	cases := []struct {
		name   string
		change func(map[string]any)
		want   string
	}{
		{"a section", func(c map[string]any) { c["api"] = map[string]any{"tag": "api"} },
			`configuration: unknown member "api"`},
		{"a log file", func(c map[string]any) { object(c, "log")["access"] = "/tmp/access.log" },
			`log: unknown member "access"`},
		{"a log level", func(c map[string]any) { object(c, "log")["loglevel"] = "verbose" },
			`log.loglevel: unknown level "verbose"`},
		{"a DNS option", func(c map[string]any) { object(c, "dns")["disableCache"] = true },
			`dns: unknown member "disableCache"`},
		{"a DNS server option", func(c map[string]any) { object(c, "dns", "servers", 0)["clientIp"] = "1.2.3.4" },
			`dns.servers[0]: unknown member "clientIp"`},
		{"a DNS server scheme", func(c map[string]any) { object(c, "dns", "servers", 0)["address"] = "tcp://1.1.1.1" },
			`dns.servers[0].address: "tcp://1.1.1.1": only IP addresses`},
		{"a DNS server name", func(c map[string]any) { object(c, "dns", "servers", 0)["address"] = "localhost" },
			`dns.servers[0].address: "localhost"`},
		{"a query strategy", func(c map[string]any) { object(c, "dns")["queryStrategy"] = "UseFastest" },
			`dns.queryStrategy: unknown strategy "UseFastest"`},
		{"a host pattern", func(c map[string]any) { object(c, "dns", "hosts")["domain:example.com"] = []any{"1.2.3.4"} },
			`dns.hosts.domain:example.com: only plain host names`},
		{"a host alias", func(c map[string]any) { object(c, "dns", "hosts")["dns.google"] = "dns.example" },
			`dns.hosts.dns.google[0]: "dns.example" is not an IP address`},
		{"an inbound option", func(c map[string]any) { object(c, "inbounds", 0)["streamSettings"] = map[string]any{} },
			`inbounds[0]: unknown member "streamSettings"`},
		{"an inbound protocol", func(c map[string]any) { object(c, "inbounds", 1)["protocol"] = "dokodemo-door" },
			`inbounds[1].protocol: unknown inbound protocol "dokodemo-door"`},
		{"a listen name", func(c map[string]any) { object(c, "inbounds", 1)["listen"] = "localhost" },
			`inbounds[1].listen: "localhost" is not an IP address`},
		{"SOCKS accounts", func(c map[string]any) { object(c, "inbounds", 0, "settings")["accounts"] = []any{} },
			`inbounds[0].settings: unknown member "accounts"`},
		{"SOCKS passwords", func(c map[string]any) { object(c, "inbounds", 0, "settings")["auth"] = "password" },
			`inbounds[0].settings.auth: only "noauth"`},
		{"HTTP options", func(c map[string]any) { object(c, "inbounds", 1, "settings")["allowTransparent"] = true },
			`inbounds[1].settings: unknown member "allowTransparent"`},
		{"a sniffing option", func(c map[string]any) { object(c, "inbounds", 0, "sniffing")["domainsExcluded"] = []any{} },
			`inbounds[0].sniffing: unknown member "domainsExcluded"`},
		{"a sniffed protocol", func(c map[string]any) { object(c, "inbounds", 0, "sniffing")["destOverride"] = []any{"fakedns"} },
			`inbounds[0].sniffing.destOverride[0]: unknown protocol "fakedns"`},
		{"an outbound protocol", func(c map[string]any) { object(c, "outbounds", 0)["protocol"] = "vmess" },
			`outbounds[0].protocol: unknown outbound protocol "vmess"`},
		{"an outbound option", func(c map[string]any) { object(c, "outbounds", 0)["proxySettings"] = map[string]any{} },
			`outbounds[0]: unknown member "proxySettings"`},
		{"a VLESS user option", func(c map[string]any) { vlessUser(c)["level"] = 1 },
			`outbounds[0].settings.vnext[0].users[0]: unknown member "level"`},
		{"VLESS encryption", func(c map[string]any) { vlessUser(c)["encryption"] = "mlkem768x25519plus.native.0rtt.abc" },
			`users[0].encryption: only "none"`},
		{"a second server", func(c map[string]any) {
			vnext := object(c, "outbounds", 0, "settings")
			vnext["vnext"] = append(vnext["vnext"].([]any), vnext["vnext"].([]any)[0])
		}, `outbounds[0].settings.vnext: must hold exactly one server`},
		{"a transport", func(c map[string]any) { object(c, "outbounds", 0, "streamSettings")["network"] = "ws" },
			`streamSettings.network: unknown transport "ws"`},
		{"TLS instead of REALITY", func(c map[string]any) { object(c, "outbounds", 0, "streamSettings")["security"] = "tls" },
			`streamSettings.security: only "reality"`},
		{"no security", func(c map[string]any) { delete(object(c, "outbounds", 0), "streamSettings") },
			`outbounds[0]: a VLESS outbound needs streamSettings with REALITY`},
		{"socket options", func(c map[string]any) { object(c, "outbounds", 0, "streamSettings")["sockopt"] = map[string]any{} },
			`streamSettings: unknown member "sockopt"`},
		{"a REALITY password", func(c map[string]any) { realitySettings(c)["password"] = "x" },
			`realitySettings: unknown member "password"`},
		{"spider parameters", func(c map[string]any) { realitySettings(c)["spiderX"] = "/?p=1-2" },
			`realitySettings.spiderX: REALITY spiderX "/?p=1-2" must be a path without a query`},
		{"a mux option", func(c map[string]any) { object(c, "outbounds", 0, "mux")["xudpConcurrency"] = 8 },
			`outbounds[0].mux: unknown member "xudpConcurrency"`},
		{"freedom options", func(c map[string]any) {
			object(c, "outbounds", 1)["settings"] = map[string]any{"domainStrategy": "UseIP"}
		}, `outbounds[1].settings: unknown member "domainStrategy"`},
		{"a balancer", func(c map[string]any) { object(c, "routing")["balancers"] = []any{} },
			`routing: unknown member "balancers"`},
		{"a rule type", func(c map[string]any) { object(c, "routing", "rules", 0)["type"] = "chinaip" },
			`routing.rules[0].type: only "field" rules`},
		{"a rule condition", func(c map[string]any) { object(c, "routing", "rules", 0)["inboundTag"] = []any{"x"} },
			`routing.rules[0]: unknown member "inboundTag"`},
		{"a bare domain", func(c map[string]any) { object(c, "routing", "rules", 2)["domain"] = []any{"example.com"} },
			`routing.rules[2].domain[0]: "example.com" has no type`},
		{"an external list", func(c map[string]any) { object(c, "routing", "rules", 2)["domain"] = []any{"ext:my.dat:x"} },
			`routing.rules[2].domain[0]: "ext:my.dat:x": unknown type "ext"`},
		{"a geosite attribute", func(c map[string]any) { object(c, "routing", "rules", 4)["domain"] = []any{"geosite:google@ads"} },
			`routing.rules[4].domain[0]: "geosite:google@ads": attribute filters`},
		{"an inverted geoip", func(c map[string]any) { object(c, "routing", "rules", 3)["ip"] = []any{"geoip:!cn"} },
			`routing.rules[3].ip[0]: "geoip:!cn": only a plain list name`},
		{"an empty domain list", func(c map[string]any) { object(c, "routing", "rules", 2)["domain"] = []any{} },
			`routing.rules[2].domain: empty list`},
		{"a bad expression", func(c map[string]any) { object(c, "routing", "rules", 2)["domain"] = []any{"regexp:(a"} },
			`routing.rules[2].domain[0]: "regexp:(a": error parsing regexp`},
		{"a network", func(c map[string]any) { object(c, "routing", "rules", 6)["network"] = "tcp,unix" },
			`routing.rules[6].network: unknown network "unix"`},
		{"a port", func(c map[string]any) { object(c, "routing", "rules", 0)["port"] = "53-40" },
			`routing.rules[0].port: port range "53-40" runs backwards`},
		{"policy levels", func(c map[string]any) { object(c, "policy")["levels"] = map[string]any{"0": map[string]any{}} },
			`policy: unknown member "levels"`},
		{"a statistics option", func(c map[string]any) { object(c, "stats")["x"] = 1 },
			`stats: unknown member "x"`},
		{"a wrong type", func(c map[string]any) { object(c, "inbounds", 0, "settings")["udp"] = "yes" },
			`inbounds[0].settings.udp: a JSON string is not a valid value here`},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			_, err := loadConfig(edit(t, "testdata/smart-api.json", c.change))
			if err == nil || !strings.Contains(err.Error(), c.want) {
				t.Errorf("error %v, want one containing %s", err, c.want)
			}
		})
	}
}

func TestTextThatIsNotOneObjectIsRefused(t *testing.T) {
	for text, want := range map[string]string{
		``:                    "must be a JSON object",
		`[]`:                  "must be a JSON object",
		`inbounds = []`:       "invalid character 'i'",
		`{"log":{}} {}`:       "unexpected text after the object",
		`{"log":{}`:           "unexpected EOF",
		`{"inbounds":{}}`:     "inbounds: a JSON object is not a valid value here",
		`{"routing":"AsIs"}`:  "routing: must be a JSON object",
		`{"log":{}}` + "\n\t": "",
	} {
		_, err := loadConfig([]byte(text))
		if want == "" && err != nil || want != "" && (err == nil || !strings.Contains(err.Error(), want)) {
			t.Errorf("%q: error %v, want %q", text, err, want)
		}
	}
}
