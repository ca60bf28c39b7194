package main

// The library's loader against the core's general JSON loader (infra/conf, which only this test binary
// carries): on every configuration the client's builder writes (testdata/, kept equal to the builder's
// output by tests/tunnel/tst_xrayconfigsamples), both must give the same Config message; on broken
// values both must refuse.

import (
	"bytes"
	"encoding/json"
	"fmt"
	"os"
	"path/filepath"
	"strings"
	"testing"

	"github.com/xtls/xray-core/common/serial"
	"github.com/xtls/xray-core/core"
	confserial "github.com/xtls/xray-core/infra/conf/serial"
	"google.golang.org/protobuf/encoding/prototext"
	"google.golang.org/protobuf/proto"
)

func samples(t *testing.T) []string {
	t.Helper()
	files, err := filepath.Glob("testdata/*.json")
	if err != nil || len(files) == 0 {
		t.Fatalf("no samples in testdata/: %v", err)
	}
	return files
}

func readSample(t *testing.T, file string) []byte {
	t.Helper()
	data, err := os.ReadFile(file)
	if err != nil {
		t.Fatal(err)
	}
	return data
}

// coreLoader is what the library used before: the core's JSON loader, as core.LoadConfig("json", …)
// runs it.
func coreLoader(data []byte) (*core.Config, error) {
	return confserial.LoadJSONConfig(bytes.NewReader(data))
}

// describe lists a configuration's parts one per line, each typed message unpacked (and the handler
// settings inside the handlers), so a difference shows where it is.
func describe(config *core.Config) []string {
	text := func(message *serial.TypedMessage) string {
		instance, err := message.GetInstance()
		if err != nil {
			return message.Type + ": " + err.Error()
		}
		return message.Type + " " + prototext.MarshalOptions{}.Format(instance)
	}
	var lines []string
	for i, app := range config.App {
		lines = append(lines, fmt.Sprintf("app[%d] %s", i, text(app)))
	}
	for i, handler := range config.Inbound {
		lines = append(lines, fmt.Sprintf("inbound[%d] tag %q receiver %s proxy %s", i, handler.Tag,
			text(handler.ReceiverSettings), text(handler.ProxySettings)))
	}
	for i, handler := range config.Outbound {
		lines = append(lines, fmt.Sprintf("outbound[%d] tag %q sender %s proxy %s", i, handler.Tag,
			text(handler.SenderSettings), text(handler.ProxySettings)))
	}
	return lines
}

func differences(got, want *core.Config) string {
	gotLines, wantLines := describe(got), describe(want)
	var report strings.Builder
	for i := 0; i < max(len(gotLines), len(wantLines)); i++ {
		var g, w string
		if i < len(gotLines) {
			g = gotLines[i]
		}
		if i < len(wantLines) {
			w = wantLines[i]
		}
		if g != w {
			fmt.Fprintf(&report, "ours: %s\ncore: %s\n", g, w)
		}
	}
	return report.String()
}

func TestSamplesLoadAsTheCoresOwnLoaderLoadsThem(t *testing.T) {
	useGeoFixtures(t)
	for _, file := range samples(t) {
		t.Run(filepath.Base(file), func(t *testing.T) {
			data := readSample(t, file)
			want, err := coreLoader(data)
			if err != nil {
				t.Fatalf("the core's loader refuses the sample: %v", err)
			}
			got, err := loadConfig(data)
			if err != nil {
				t.Fatalf("refused: %v", err)
			}
			// Exactly equal: nothing is normalised, down to the order of the applications and the
			// serialised bytes of every typed message.
			if !proto.Equal(got, want) {
				t.Errorf("the configurations differ:\n%s", differences(got, want))
			}
		})
	}
}

// edit parses a sample, lets change alter it and writes it back as JSON.
func edit(t *testing.T, file string, change func(config map[string]any)) []byte {
	t.Helper()
	var config map[string]any
	if err := json.Unmarshal(readSample(t, file), &config); err != nil {
		t.Fatal(err)
	}
	change(config)
	data, err := json.Marshal(config)
	if err != nil {
		t.Fatal(err)
	}
	return data
}

// object walks from value along keys (member names) and indices to an object of the configuration.
func object(value any, path ...any) map[string]any {
	for _, step := range path {
		switch key := step.(type) {
		case string:
			value = value.(map[string]any)[key]
		case int:
			value = value.([]any)[key]
		}
	}
	return value.(map[string]any)
}

func realitySettings(config map[string]any) map[string]any {
	return object(config, "outbounds", 0, "streamSettings", "realitySettings")
}

func vlessUser(config map[string]any) map[string]any {
	return object(config, "outbounds", 0, "settings", "vnext", 0, "users", 0)
}

// Values the builder could write from a bad link or profile: neither loader lets them through.
func TestBrokenValuesAreRefusedByBothLoaders(t *testing.T) {
	useGeoFixtures(t)
	cases := map[string]func(map[string]any){
		"no public key":         func(c map[string]any) { realitySettings(c)["publicKey"] = "" },
		"short public key":      func(c map[string]any) { realitySettings(c)["publicKey"] = "short" },
		"odd short id":          func(c map[string]any) { realitySettings(c)["shortId"] = "abc" },
		"long short id":         func(c map[string]any) { realitySettings(c)["shortId"] = "0123456789abcdef0" },
		"unknown fingerprint":   func(c map[string]any) { realitySettings(c)["fingerprint"] = "netscape" },
		"unsafe fingerprint":    func(c map[string]any) { realitySettings(c)["fingerprint"] = "unsafe" },
		"spiderX not a path":    func(c map[string]any) { realitySettings(c)["spiderX"] = "index.html" },
		"bad user id":           func(c map[string]any) { vlessUser(c)["id"] = "this is not a uuid and is too long for a name" },
		"unknown flow":          func(c map[string]any) { vlessUser(c)["flow"] = "xtls-rprx-direct" },
		"no encryption":         func(c map[string]any) { vlessUser(c)["encryption"] = "" },
		"port out of range":     func(c map[string]any) { object(c, "outbounds", 0, "settings", "vnext", 0)["port"] = 70000 },
		"geosite list missing":  func(c map[string]any) { object(c, "routing", "rules", 4)["domain"] = []any{"geosite:nowhere"} },
		"geoip list missing":    func(c map[string]any) { object(c, "routing", "rules", 3)["ip"] = []any{"geoip:zz"} },
		"address not an IP":     func(c map[string]any) { object(c, "routing", "rules", 3)["ip"] = []any{"dns.google"} },
		"mask too long":         func(c map[string]any) { object(c, "routing", "rules", 3)["ip"] = []any{"10.0.0.0/33"} },
		"rule without outbound": func(c map[string]any) { delete(object(c, "routing", "rules", 0), "outboundTag") },
		"unknown inbound":       func(c map[string]any) { object(c, "inbounds", 0)["protocol"] = "nonsense" },
	}
	for name, change := range cases {
		t.Run(name, func(t *testing.T) {
			data := edit(t, "testdata/smart-api.json", change)
			if _, err := coreLoader(data); err == nil {
				t.Fatalf("the core's loader accepts it; not a broken value")
			}
			if _, err := loadConfig(data); err == nil || !strings.HasPrefix(err.Error(), "configuration: ") {
				t.Errorf("error %v", err)
			}
		})
	}
}
