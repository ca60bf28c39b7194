package main

// The "routing" section: the domain strategy and field rules matching domains, addresses, ports and
// networks, each naming the outbound it sends to.

import (
	"encoding/json"
	"regexp"
	"strconv"
	"strings"

	"github.com/xtls/xray-core/app/router"
)

type routingSection struct {
	DomainStrategy *string           `json:"domainStrategy"`
	Rules          []json.RawMessage `json:"rules"`
}

type fieldRule struct {
	Type        *string         `json:"type"`
	OutboundTag string          `json:"outboundTag"`
	Domain      []string        `json:"domain"`
	IP          []string        `json:"ip"`
	Port        json.RawMessage `json:"port"`
	Network     json.RawMessage `json:"network"`
}

func (l *loader) routing(raw json.RawMessage, at place) (*router.Config, error) {
	var section routingSection
	if err := decodeObject(raw, &section, at); err != nil {
		return nil, err
	}
	config := &router.Config{DomainStrategy: router.Config_AsIs}
	if section.DomainStrategy != nil {
		switch strings.ToLower(*section.DomainStrategy) {
		case "asis":
		case "ipifnonmatch":
			config.DomainStrategy = router.Config_IpIfNonMatch
		case "ipondemand":
			config.DomainStrategy = router.Config_IpOnDemand
		default:
			return nil, at.member("domainStrategy").errorf("unknown strategy %q", *section.DomainStrategy)
		}
	}
	for i, raw := range section.Rules {
		rule, err := l.rule(raw, at.member("rules").index(i))
		if err != nil {
			return nil, err
		}
		config.Rule = append(config.Rule, rule)
	}
	return config, nil
}

func (l *loader) rule(raw json.RawMessage, at place) (*router.RoutingRule, error) {
	var fields fieldRule
	if err := decodeObject(raw, &fields, at); err != nil {
		return nil, err
	}
	if fields.Type != nil && *fields.Type != "field" {
		return nil, at.member("type").errorf("only \"field\" rules are supported, not %q", *fields.Type)
	}
	if fields.OutboundTag == "" {
		return nil, at.errorf("no outboundTag")
	}
	rule := &router.RoutingRule{TargetTag: &router.RoutingRule_Tag{Tag: fields.OutboundTag}}
	if fields.Domain != nil {
		if len(fields.Domain) == 0 {
			return nil, at.member("domain").errorf("empty list")
		}
		for i, text := range fields.Domain {
			domains, err := l.domainEntry(text, at.member("domain").index(i))
			if err != nil {
				return nil, err
			}
			rule.Domain = append(rule.Domain, domains...)
		}
	}
	if fields.IP != nil {
		if len(fields.IP) == 0 {
			return nil, at.member("ip").errorf("empty list")
		}
		geoips, err := l.ipEntries(fields.IP, at.member("ip"))
		if err != nil {
			return nil, err
		}
		rule.Geoip = geoips
	}
	if !absent(fields.Port) {
		ports, err := portList(fields.Port, at.member("port"))
		if err != nil {
			return nil, err
		}
		rule.PortList = ports
	}
	if !absent(fields.Network) {
		list, err := networks(fields.Network, at.member("network"))
		if err != nil {
			return nil, err
		}
		rule.Networks = list
	}
	return rule, nil
}

// domainEntry reads one text of a domain list: "domain:", "full:", "regexp:" or "keyword:" and a
// value, or "geosite:" and a list of geosite.dat (its domains, in the file's order).
func (l *loader) domainEntry(text string, at place) ([]*router.Domain, error) {
	kind, value, found := strings.Cut(text, ":")
	if !found {
		return nil, at.errorf("%q has no type (domain:, full:, regexp:, keyword: or geosite:)", text)
	}
	if value == "" {
		return nil, at.errorf("%q has no value", text)
	}
	domain := &router.Domain{Value: value}
	switch kind {
	case "domain":
		domain.Type = router.Domain_Domain
	case "full":
		domain.Type = router.Domain_Full
	case "keyword":
		domain.Type = router.Domain_Plain
	case "regexp":
		if _, err := regexp.Compile(value); err != nil {
			return nil, at.errorf("%q: %v", text, err)
		}
		domain.Type = router.Domain_Regex
	case "geosite":
		if strings.ContainsAny(value, "@:") {
			return nil, at.errorf("%q: attribute filters and other files are not supported", text)
		}
		domains, err := l.geo.site(strings.ToUpper(value))
		if err != nil {
			return nil, at.wrap(err)
		}
		return domains, nil
	default:
		return nil, at.errorf("%q: unknown type %q (domain:, full:, regexp:, keyword: or geosite:)", text, kind)
	}
	return []*router.Domain{domain}, nil
}

// ipEntries reads an address list: "geoip:" and a list of geoip.dat, or an address with an optional
// prefix length. The geoip lists come first in their order, then one list of the plain addresses.
func (l *loader) ipEntries(texts []string, at place) ([]*router.GeoIP, error) {
	var lists []*router.GeoIP
	var plain []*router.CIDR
	for i, text := range texts {
		if code, found := strings.CutPrefix(text, "geoip:"); found {
			if code == "" || strings.ContainsAny(code, "!:") {
				return nil, at.index(i).errorf("%q: only a plain list name is supported", text)
			}
			code = strings.ToUpper(code)
			ranges, err := l.geo.ip(code)
			if err != nil {
				return nil, at.index(i).wrap(err)
			}
			lists = append(lists, &router.GeoIP{CountryCode: code, Cidr: ranges})
			continue
		}
		cidr, err := parseCIDR(text, at.index(i))
		if err != nil {
			return nil, err
		}
		plain = append(plain, cidr)
	}
	if len(plain) > 0 {
		lists = append(lists, &router.GeoIP{Cidr: plain})
	}
	return lists, nil
}

// parseCIDR reads "223.5.5.5", "10.0.0.0/8" or "fd00::/8".
func parseCIDR(text string, at place) (*router.CIDR, error) {
	host, length, hasLength := strings.Cut(text, "/")
	address, err := ipAddress(host, at)
	if err != nil {
		return nil, err
	}
	ip := address.IP()
	bits := uint64(len(ip) * 8)
	if hasLength {
		prefix, err := strconv.ParseUint(length, 10, 8)
		if err != nil || prefix > bits {
			return nil, at.errorf("%q has an invalid prefix length", text)
		}
		bits = prefix
	}
	return &router.CIDR{Ip: []byte(ip), Prefix: uint32(bits)}, nil
}
