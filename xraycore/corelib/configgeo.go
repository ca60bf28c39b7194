package main

// The geo lists a configuration names ("geosite:cn", "geoip:private"), read from geosite.dat and
// geoip.dat in the asset folder: a GeoSiteList or GeoIPList message whose entries each begin with their
// code. Only the wanted entry is decoded; the others are skipped by their length, so a full geoip.dat
// of many megabytes is never held whole. Each entry is read once per configuration, though the DNS
// section and the routing both name it.

import (
	"bufio"
	"bytes"
	"encoding/binary"
	"errors"
	"fmt"
	"io"
	"strings"

	"github.com/xtls/xray-core/app/router"
	"github.com/xtls/xray-core/common/platform/filesystem"
	"google.golang.org/protobuf/proto"
)

const (
	geoSiteFile = "geosite.dat"
	geoIPFile   = "geoip.dat"
	// Field 1, length-delimited: the list's entries, and the code that opens each entry.
	firstFieldBytesTag = 1<<3 | 2
)

type geoLists struct {
	sites map[string][]*router.Domain
	ips   map[string][]*router.CIDR
}

func newGeoLists() *geoLists {
	return &geoLists{sites: map[string][]*router.Domain{}, ips: map[string][]*router.CIDR{}}
}

// site answers the domains of a geosite list; code is upper-case, as the files hold it.
func (g *geoLists) site(code string) ([]*router.Domain, error) {
	return cachedEntry(g.sites, geoSiteFile, code, func(site *router.GeoSite) []*router.Domain { return site.Domain })
}

// ip answers the address ranges of a geoip list; code is upper-case.
func (g *geoLists) ip(code string) ([]*router.CIDR, error) {
	return cachedEntry(g.ips, geoIPFile, code, func(geo *router.GeoIP) []*router.CIDR { return geo.Cidr })
}

// cachedEntry reads the list `code` of a geo file once, decoded as M, and keeps what `pick` takes of it.
func cachedEntry[M any, PM interface {
	*M
	proto.Message
}, V any](cache map[string]V, file, code string, pick func(PM) V) (V, error) {
	if value, found := cache[code]; found {
		return value, nil
	}
	var none V
	entry, err := readGeoEntry(file, code)
	if err != nil {
		return none, err
	}
	message := PM(new(M))
	if err := proto.Unmarshal(entry, message); err != nil {
		return none, fmt.Errorf("geo file %s: list %s is malformed: %w", file, code, err)
	}
	cache[code] = pick(message)
	return cache[code], nil
}

// readGeoEntry answers the encoded entry of the list whose code is code.
func readGeoEntry(file, code string) ([]byte, error) {
	if code == "" || len(code) > 127 || strings.ToUpper(code) != code {
		return nil, fmt.Errorf("geo list code %q is not valid", code)
	}
	reader, err := filesystem.OpenAsset(file)
	if err != nil {
		return nil, fmt.Errorf("geo file %s cannot be read: %w", file, err)
	}
	defer reader.Close()
	malformed := func(err error) error {
		return fmt.Errorf("geo file %s is malformed: %w", file, err)
	}

	input := bufio.NewReaderSize(reader, 64*1024)
	opening := append([]byte{firstFieldBytesTag, byte(len(code))}, code...)
	for {
		tag, err := binary.ReadUvarint(input)
		if err == io.EOF {
			return nil, fmt.Errorf("geo file %s has no list %s", file, code)
		}
		if err != nil {
			return nil, malformed(err)
		}
		if tag != firstFieldBytesTag {
			return nil, malformed(fmt.Errorf("unexpected field tag %d", tag))
		}
		length, err := binary.ReadUvarint(input)
		if err != nil {
			return nil, malformed(err)
		}
		if length > 1<<30 {
			return nil, malformed(errors.New("entry too large"))
		}
		if length >= uint64(len(opening)) {
			if head, err := input.Peek(len(opening)); err == nil && bytes.Equal(head, opening) {
				entry := make([]byte, length)
				if _, err := io.ReadFull(input, entry); err != nil {
					return nil, malformed(err)
				}
				return entry, nil
			}
		}
		if skipped, err := input.Discard(int(length)); err != nil || skipped != int(length) {
			return nil, malformed(io.ErrUnexpectedEOF)
		}
	}
}
