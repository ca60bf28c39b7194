// Command geodata writes the core's geo data files, geoip.dat and geosite.dat, in the core's own
// format (its GeoIPList and GeoSiteList messages).
//
//	geodata -domains DIR -ipv4 FILE -ipv6 FILE -out DIR
//
// -domains is a folder of domain lists in the public domain-list text form; -ipv4 and -ipv6 are
// Tor's geoip files (Debian's tor-geoipdb: /usr/share/tor/geoip and geoip6).
package main

import (
	"flag"
	"fmt"
	"net/netip"
	"os"
	"path/filepath"

	"google.golang.org/protobuf/proto"
)

func main() {
	domains := flag.String("domains", "", "folder of domain lists")
	ipv4 := flag.String("ipv4", "/usr/share/tor/geoip", "Tor geoip file (IPv4)")
	ipv6 := flag.String("ipv6", "/usr/share/tor/geoip6", "Tor geoip6 file (IPv6)")
	out := flag.String("out", ".", "folder the two files are written to")
	flag.Parse()
	if *domains == "" {
		fmt.Fprintln(os.Stderr, "geodata: -domains is required")
		os.Exit(2)
	}
	if err := run(*domains, *ipv4, *ipv6, *out); err != nil {
		fmt.Fprintln(os.Stderr, "geodata:", err)
		os.Exit(1)
	}
}

func run(domainDir, ipv4, ipv6, out string) error {
	lists, err := readDomainLists(domainDir)
	if err != nil {
		return err
	}
	sites, err := buildSiteList(lists)
	if err != nil {
		return err
	}

	sets := countrySets{}
	if err := readTorRanges(ipv4, parseIPv4, sets); err != nil {
		return err
	}
	if err := readTorRanges(ipv6, netip.ParseAddr, sets); err != nil {
		return err
	}
	addPrivate(sets)
	ips, err := buildIPList(sets)
	if err != nil {
		return err
	}

	if err := os.MkdirAll(out, 0o755); err != nil {
		return err
	}
	if err := writeMessage(filepath.Join(out, "geosite.dat"), sites); err != nil {
		return err
	}
	return writeMessage(filepath.Join(out, "geoip.dat"), ips)
}

// writeMessage replaces the file atomically, so a reader never sees half a file.
func writeMessage(path string, message proto.Message) error {
	data, err := proto.MarshalOptions{Deterministic: true}.Marshal(message)
	if err != nil {
		return err
	}
	temporary := path + ".tmp"
	if err := os.WriteFile(temporary, data, 0o644); err != nil {
		return err
	}
	return os.Rename(temporary, path)
}
