package main

// The configuration's small values: port lists, networks and addresses, as the core's messages hold
// them.

import (
	"encoding/json"
	"strconv"
	"strings"

	"github.com/xtls/xray-core/common/net"
)

// portList reads 10808, "53", "1000-2000" or "53,443,1000-2000".
func portList(raw json.RawMessage, at place) (*net.PortList, error) {
	var number uint32
	if json.Unmarshal(raw, &number) == nil {
		if number == 0 || number > 65535 {
			return nil, at.errorf("%d is not a port number (1-65535)", number)
		}
		return &net.PortList{Range: []*net.PortRange{{From: number, To: number}}}, nil
	}
	var text string
	if err := json.Unmarshal(raw, &text); err != nil {
		return nil, at.errorf("must be a port number or a text of ports and ranges")
	}
	list := &net.PortList{}
	for _, item := range strings.Split(text, ",") {
		item = strings.TrimSpace(item)
		if item == "" {
			continue
		}
		first, last, isRange := strings.Cut(item, "-")
		from, err := portNumber(first, at)
		if err != nil {
			return nil, err
		}
		to := from
		if isRange {
			if to, err = portNumber(last, at); err != nil {
				return nil, err
			}
			if from > to {
				return nil, at.errorf("port range %q runs backwards", item)
			}
		}
		list.Range = append(list.Range, &net.PortRange{From: from, To: to})
	}
	if len(list.Range) == 0 {
		return nil, at.errorf("names no port")
	}
	return list, nil
}

func portNumber(text string, at place) (uint32, error) {
	port, err := strconv.ParseUint(strings.TrimSpace(text), 10, 16)
	if err != nil || port == 0 {
		return 0, at.errorf("%q is not a port number (1-65535)", text)
	}
	return uint32(port), nil
}

// networks reads "tcp,udp", "udp" or ["tcp", "udp"].
func networks(raw json.RawMessage, at place) ([]net.Network, error) {
	names, err := stringOrList(raw, at)
	if err != nil {
		return nil, err
	}
	var list []net.Network
	for _, name := range names {
		switch strings.ToLower(strings.TrimSpace(name)) {
		case "tcp":
			list = append(list, net.Network_TCP)
		case "udp":
			list = append(list, net.Network_UDP)
		default:
			return nil, at.errorf("unknown network %q (tcp or udp)", name)
		}
	}
	return list, nil
}

// ipAddress reads an IPv4 or IPv6 address (without brackets); a host name is refused.
func ipAddress(text string, at place) (net.Address, error) {
	address := net.ParseAddress(text)
	if !address.Family().IsIP() {
		return nil, at.errorf("%q is not an IP address", text)
	}
	return address, nil
}

// hostAddress reads an IP address or a host name.
func hostAddress(text string, at place) (net.Address, error) {
	if strings.TrimSpace(text) == "" {
		return nil, at.errorf("empty address")
	}
	return net.ParseAddress(text), nil
}
