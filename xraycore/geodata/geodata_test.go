package main

import (
	"encoding/json"
	"net/netip"
	"os"
	"path/filepath"
	"sort"
	"strings"
	"testing"

	"github.com/xtls/xray-core/app/router"
	"github.com/xtls/xray-core/infra/conf"
)

func writeFiles(t *testing.T, dir string, files map[string]string) {
	t.Helper()
	if err := os.MkdirAll(dir, 0o755); err != nil {
		t.Fatal(err)
	}
	for name, text := range files {
		if err := os.WriteFile(filepath.Join(dir, name), []byte(text), 0o644); err != nil {
			t.Fatal(err)
		}
	}
}

// generate writes the two files from small fixtures and points the core's asset lookup at them.
func generate(t *testing.T, lists map[string]string) string {
	t.Helper()
	dir := t.TempDir()
	writeFiles(t, filepath.Join(dir, "lists"), lists)
	writeFiles(t, dir, map[string]string{
		"geoip":  "# comment\n16777472,16778239,CN\n16778240,16779263,AU\n16779264,16781311,CN\n1,2,??\n",
		"geoip6": "2001:2::,2001:2:0:ffff:ffff:ffff:ffff:ffff,JP\n2400:3200::,2400:3200:ffff:ffff:ffff:ffff:ffff:ffff,CN\n",
	})
	out := filepath.Join(dir, "out")
	if err := run(filepath.Join(dir, "lists"), filepath.Join(dir, "geoip"), filepath.Join(dir, "geoip6"), out); err != nil {
		t.Fatal(err)
	}
	t.Setenv("XRAY_LOCATION_ASSET", out)
	return out
}

// routing builds a routing section through the core's own loader, as a client configuration would.
func routing(t *testing.T, rules string) (*router.Config, error) {
	t.Helper()
	var config conf.RouterConfig
	if err := json.Unmarshal([]byte(`{"rules":[`+rules+`]}`), &config); err != nil {
		t.Fatal(err)
	}
	return config.Build()
}

func domainTexts(domains []*router.Domain) []string {
	var texts []string
	for _, d := range domains {
		text := d.Type.String() + ":" + d.Value
		for _, a := range d.Attribute {
			text += " @" + a.Key
		}
		texts = append(texts, text)
	}
	sort.Strings(texts)
	return texts
}

func TestSitesResolveInclusionsAndAttributes(t *testing.T) {
	generate(t, map[string]string{
		"cn": "include:tld-cn\ninclude:services @cn\ninclude:services @-ads # ads never\n" +
			"full:WWW.Example.CN\n",
		"tld-cn":   "domain:cn\n",
		"services": "baidu.com @cn\nkeyword:tracker @ads\nregexp:^Img[0-9]+\\.qq\\.com$\nbaidu.com @cn\n",
	})
	config, err := routing(t, `{"type":"field","outboundTag":"direct","domain":["geosite:cn"]}`)
	if err != nil {
		t.Fatal(err)
	}
	got := strings.Join(domainTexts(config.Rule[0].Domain), "|")
	want := "Domain:baidu.com @cn|Domain:cn|Full:www.example.cn|Regex:^Img[0-9]+\\.qq\\.com$"
	if got != want {
		t.Errorf("geosite:cn = %s, want %s", got, want)
	}

	// Attribute filters in a rule work on the generated attributes.
	config, err = routing(t, `{"type":"field","outboundTag":"direct","domain":["geosite:services@ads"]}`)
	if err != nil {
		t.Fatal(err)
	}
	if got := strings.Join(domainTexts(config.Rule[0].Domain), "|"); got != "Plain:tracker @ads" {
		t.Errorf("geosite:services@ads = %s", got)
	}

	if _, err := routing(t, `{"type":"field","outboundTag":"direct","domain":["geosite:missing"]}`); err == nil {
		t.Error("a list that was not generated loads")
	}
}

func TestBrokenListsAreRefused(t *testing.T) {
	cases := map[string]map[string]string{
		"unknown type":      {"a": "host:example.com\n"},
		"empty rule":        {"a": "full:\n"},
		"bad attribute":     {"a": "example.com cn\n"},
		"missing include":   {"a": "include:b\n"},
		"include cycle":     {"a": "include:b\n", "b": "include:a\n"},
		"include of itself": {"a": "x.com\ninclude:a\n"},
	}
	for name, lists := range cases {
		t.Run(name, func(t *testing.T) {
			dir := t.TempDir()
			writeFiles(t, dir, lists)
			parsed, err := readDomainLists(dir)
			if err == nil {
				_, err = buildSiteList(parsed)
			}
			if err == nil {
				t.Error("accepted")
			}
		})
	}
}

func prefixes(entry []*router.CIDR) []string {
	var texts []string
	for _, c := range entry {
		addr, _ := netip.AddrFromSlice(c.Ip)
		texts = append(texts, netip.PrefixFrom(addr, int(c.Prefix)).String())
	}
	return texts
}

func TestAddressesByCountryAndPrivate(t *testing.T) {
	generate(t, map[string]string{"cn": "domain:cn\n"})
	config, err := routing(t, `{"type":"field","outboundTag":"direct","ip":["geoip:cn","geoip:private","geoip:jp"]}`)
	if err != nil {
		t.Fatal(err)
	}
	byCode := map[string][]string{}
	for _, geo := range config.Rule[0].Geoip {
		byCode[geo.CountryCode] = prefixes(geo.Cidr)
	}
	// 1.0.1.0-1.0.3.255 and 1.0.8.0-1.0.15.255 (AU between them is not CN), and one IPv6 /32.
	if got := strings.Join(byCode["CN"], " "); got != "1.0.1.0/24 1.0.2.0/23 1.0.8.0/21 2400:3200::/32" {
		t.Errorf("CN = %s", got)
	}
	if got := strings.Join(byCode["JP"], " "); got != "2001:2::/48" {
		t.Errorf("JP = %s", got)
	}
	// PRIVATE covers loopback, RFC 1918, CGNAT, link-local and unique-local addresses, nothing public.
	var private []netip.Prefix
	for _, text := range byCode["PRIVATE"] {
		private = append(private, netip.MustParsePrefix(text))
	}
	contains := func(text string) bool {
		for _, prefix := range private {
			if prefix.Contains(netip.MustParseAddr(text)) {
				return true
			}
		}
		return false
	}
	for _, inside := range []string{"10.1.2.3", "100.64.0.1", "127.0.0.1", "169.254.1.1", "172.31.255.1", "192.168.1.1", "::1", "fd00::1", "fe80::1"} {
		if !contains(inside) {
			t.Errorf("PRIVATE lacks %s", inside)
		}
	}
	for _, outside := range []string{"8.8.8.8", "172.32.0.1", "1.0.1.1", "2400:3200::1"} {
		if contains(outside) {
			t.Errorf("PRIVATE holds %s", outside)
		}
	}
}
