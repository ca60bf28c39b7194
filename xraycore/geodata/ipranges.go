package main

// Country address ranges in the form of Tor's geoip files (Debian's tor-geoipdb), plus the "PRIVATE"
// list of addresses that never leave the local network.
//
//	IPv4: 16777472,16778239,CN      first and last address as numbers
//	IPv6: 2001:2::,2001:2:0:ffff:ffff:ffff:ffff:ffff,JP
//
// "??" (unknown) ranges are skipped; lines starting with "#" are comments.

import (
	"bufio"
	"fmt"
	"net/netip"
	"os"
	"sort"
	"strconv"
	"strings"

	"github.com/xtls/xray-core/app/router"
	"go4.org/netipx"
)

// privateRanges are loopback, private (RFC 1918), shared (CGNAT), link-local, unique-local,
// documentation, benchmarking, multicast and reserved addresses.
var privateRanges = []string{
	"0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16", "172.16.0.0/12",
	"192.0.0.0/24", "192.0.2.0/24", "192.88.99.0/24", "192.168.0.0/16", "198.18.0.0/15",
	"198.51.100.0/24", "203.0.113.0/24", "224.0.0.0/4", "240.0.0.0/4", "255.255.255.255/32",
	"::/128", "::1/128", "100::/64", "2001:db8::/32", "fc00::/7", "fe80::/10", "ff00::/8",
}

type countrySets map[string]*netipx.IPSetBuilder

func (c countrySets) add(code string, from, to netip.Addr) error {
	r := netipx.IPRangeFrom(from, to)
	if !r.IsValid() {
		return fmt.Errorf("invalid range %s-%s", from, to)
	}
	builder, found := c[code]
	if !found {
		builder = &netipx.IPSetBuilder{}
		c[code] = builder
	}
	builder.AddRange(r)
	return nil
}

func parseIPv4(text string) (netip.Addr, error) {
	number, err := strconv.ParseUint(text, 10, 32)
	if err != nil {
		return netip.Addr{}, err
	}
	return netip.AddrFrom4([4]byte{byte(number >> 24), byte(number >> 16), byte(number >> 8), byte(number)}), nil
}

// readTorRanges adds every range of one Tor geoip file; `parse` reads its address form.
func readTorRanges(path string, parse func(string) (netip.Addr, error), sets countrySets) error {
	file, err := os.Open(path)
	if err != nil {
		return err
	}
	defer file.Close()
	scanner := bufio.NewScanner(file)
	for number := 1; scanner.Scan(); number++ {
		line := strings.TrimSpace(scanner.Text())
		if line == "" || strings.HasPrefix(line, "#") {
			continue
		}
		fields := strings.Split(line, ",")
		if len(fields) != 3 {
			return fmt.Errorf("%s:%d: expected first,last,country", path, number)
		}
		code := strings.ToUpper(strings.TrimSpace(fields[2]))
		if code == "??" || code == "" {
			continue
		}
		from, err := parse(fields[0])
		if err == nil {
			var to netip.Addr
			if to, err = parse(fields[1]); err == nil {
				err = sets.add(code, from, to)
			}
		}
		if err != nil {
			return fmt.Errorf("%s:%d: %w", path, number, err)
		}
	}
	return scanner.Err()
}

func addPrivate(sets countrySets) {
	for _, text := range privateRanges {
		prefix := netip.MustParsePrefix(text)
		r := netipx.RangeOfPrefix(prefix)
		sets.add("PRIVATE", r.From(), r.To())
	}
}

// buildIPList gives one entry per country code in code order, each with the fewest prefixes that
// cover its ranges.
func buildIPList(sets countrySets) (*router.GeoIPList, error) {
	codes := make([]string, 0, len(sets))
	for code := range sets {
		codes = append(codes, code)
	}
	sort.Strings(codes)

	list := &router.GeoIPList{}
	for _, code := range codes {
		set, err := sets[code].IPSet()
		if err != nil {
			return nil, fmt.Errorf("%s: %w", code, err)
		}
		entry := &router.GeoIP{CountryCode: code}
		for _, prefix := range set.Prefixes() {
			entry.Cidr = append(entry.Cidr, &router.CIDR{Ip: prefix.Addr().AsSlice(), Prefix: uint32(prefix.Bits())})
		}
		list.Entry = append(list.Entry, entry)
	}
	return list, nil
}
