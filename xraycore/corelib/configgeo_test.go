package main

import (
	"net/netip"
	"os"
	"path/filepath"
	"strings"
	"testing"

	"github.com/xtls/xray-core/app/router"
	"google.golang.org/protobuf/proto"
)

func domain(kind router.Domain_Type, value string, attributes ...string) *router.Domain {
	d := &router.Domain{Type: kind, Value: value}
	for _, key := range attributes {
		d.Attribute = append(d.Attribute, &router.Domain_Attribute{Key: key, TypedValue: &router.Domain_Attribute_BoolValue{BoolValue: true}})
	}
	return d
}

func cidrs(t *testing.T, prefixes ...string) []*router.CIDR {
	t.Helper()
	var list []*router.CIDR
	for _, text := range prefixes {
		prefix := netip.MustParsePrefix(text)
		list = append(list, &router.CIDR{Ip: prefix.Addr().AsSlice(), Prefix: uint32(prefix.Bits())})
	}
	return list
}

func writeMessage(t *testing.T, path string, message proto.Message) {
	t.Helper()
	data, err := proto.Marshal(message)
	if err != nil {
		t.Fatal(err)
	}
	if err := os.WriteFile(path, data, 0o644); err != nil {
		t.Fatal(err)
	}
}

// useGeoFixtures writes a small geosite.dat and geoip.dat with the lists the samples name, each behind
// lists nobody names, and makes their folder the asset folder of both loaders.
func useGeoFixtures(t *testing.T) string {
	t.Helper()
	dir := t.TempDir()
	writeMessage(t, filepath.Join(dir, geoSiteFile), &router.GeoSiteList{Entry: []*router.GeoSite{
		{CountryCode: "CATEGORY-ADS", Domain: []*router.Domain{domain(router.Domain_Domain, "ads.example")}},
		{CountryCode: "PRIVATE", Domain: []*router.Domain{domain(router.Domain_Full, "localhost"), domain(router.Domain_Domain, "lan")}},
		{CountryCode: "CN", Domain: []*router.Domain{
			domain(router.Domain_Domain, "cn"),
			domain(router.Domain_Domain, "baidu.com", "cn"),
			domain(router.Domain_Full, "www.qq.com"),
			domain(router.Domain_Plain, "taobao"),
			domain(router.Domain_Regex, `^img[0-9]+\.example\.cn$`),
		}},
		{CountryCode: "GOOGLE", Domain: []*router.Domain{domain(router.Domain_Domain, "google.com"), domain(router.Domain_Domain, "youtube.com", "ads")}},
	}})
	writeMessage(t, filepath.Join(dir, geoIPFile), &router.GeoIPList{Entry: []*router.GeoIP{
		{CountryCode: "AU", Cidr: cidrs(t, "1.0.0.0/24")},
		{CountryCode: "CN", Cidr: cidrs(t, "1.0.1.0/24", "1.0.8.0/21", "2400:3200::/32")},
		{CountryCode: "PRIVATE", Cidr: cidrs(t, "10.0.0.0/8", "127.0.0.0/8", "192.168.0.0/16", "::1/128", "fc00::/7")},
	}})
	setAssetDir(dir)
	t.Cleanup(func() { setAssetDir("") })
	return dir
}

func TestGeoListsAreFoundAmongOthers(t *testing.T) {
	useGeoFixtures(t)
	lists := newGeoLists()
	sites, err := lists.site("GOOGLE")
	if err != nil || len(sites) != 2 || sites[1].Value != "youtube.com" || sites[1].Attribute[0].Key != "ads" {
		t.Fatalf("GOOGLE = %v, %v", sites, err)
	}
	ranges, err := lists.ip("PRIVATE")
	if err != nil || len(ranges) != 5 {
		t.Fatalf("PRIVATE = %v, %v", ranges, err)
	}
}

func TestGeoListFailuresNameTheFileAndTheList(t *testing.T) {
	dir := useGeoFixtures(t)
	whole, err := os.ReadFile(filepath.Join(dir, geoIPFile))
	if err != nil {
		t.Fatal(err)
	}
	cases := []struct {
		name  string
		geoip []byte // nil: no geoip.dat at all
		code  string
		want  string
	}{
		{"no such list", whole, "JP", "geoip.dat has no list JP"},
		{"missing file", nil, "CN", "geo file geoip.dat cannot be read"},
		{"cut short inside the wanted list", whole[:len(whole)-3], "PRIVATE", "geoip.dat is malformed"},
		{"cut short before it", whole[:20], "PRIVATE", "geoip.dat is malformed"},
		{"not a list", []byte("not a protobuf list"), "CN", "geoip.dat is malformed"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			os.Remove(filepath.Join(dir, geoIPFile))
			if c.geoip != nil {
				if err := os.WriteFile(filepath.Join(dir, geoIPFile), c.geoip, 0o644); err != nil {
					t.Fatal(err)
				}
			}
			_, err := newGeoLists().ip(c.code)
			if err == nil || !strings.Contains(err.Error(), c.want) {
				t.Errorf("error %v, want one containing %q", err, c.want)
			}
		})
	}
}
