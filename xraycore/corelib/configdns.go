package main

// The "dns" section: fixed addresses of host names, and the servers (plain addresses, or DNS over HTTPS
// through the tunnel "https://" or directly "https+local://") with the domains each one answers.

import (
	"encoding/json"
	"net/url"
	"sort"
	"strings"

	"github.com/xtls/xray-core/app/dns"
	"github.com/xtls/xray-core/app/router"
	"github.com/xtls/xray-core/common/net"
)

type dnsSection struct {
	Hosts         map[string]json.RawMessage `json:"hosts"`
	Servers       []json.RawMessage          `json:"servers"`
	QueryStrategy *string                    `json:"queryStrategy"`
	Tag           string                     `json:"tag"`
}

type dnsServer struct {
	Address      string   `json:"address"`
	Port         uint16   `json:"port"`
	Domains      []string `json:"domains"`
	SkipFallback bool     `json:"skipFallback"`
}

var dnsMatchingTypes = map[router.Domain_Type]dns.DomainMatchingType{
	router.Domain_Full:   dns.DomainMatchingType_Full,
	router.Domain_Domain: dns.DomainMatchingType_Subdomain,
	router.Domain_Plain:  dns.DomainMatchingType_Keyword,
	router.Domain_Regex:  dns.DomainMatchingType_Regex,
}

func (l *loader) dns(raw json.RawMessage, at place) (*dns.Config, error) {
	var section dnsSection
	if err := decodeObject(raw, &section, at); err != nil {
		return nil, err
	}
	config := &dns.Config{Tag: section.Tag, QueryStrategy: dns.QueryStrategy_USE_IP}
	if section.QueryStrategy != nil {
		strategy, err := queryStrategy(*section.QueryStrategy, at.member("queryStrategy"))
		if err != nil {
			return nil, err
		}
		config.QueryStrategy = strategy
	}

	// Servers whose rules are alike share a policy id: the core asks adjacent ones of a group
	// together.
	policies := map[string]uint32{}
	for i, raw := range section.Servers {
		server, fields, err := l.nameServer(raw, at.member("servers").index(i))
		if err != nil {
			return nil, err
		}
		key := policyKey(fields)
		if _, known := policies[key]; !known {
			policies[key] = uint32(len(policies) + 1)
		}
		server.PolicyID = policies[key]
		config.NameServer = append(config.NameServer, server)
	}

	// In the order of the names, so the same file gives the same configuration.
	names := make([]string, 0, len(section.Hosts))
	for name := range section.Hosts {
		names = append(names, name)
	}
	sort.Strings(names)
	for _, name := range names {
		mapping, err := hostMapping(name, section.Hosts[name], at.member("hosts").member(name))
		if err != nil {
			return nil, err
		}
		config.StaticHosts = append(config.StaticHosts, mapping)
	}
	return config, nil
}

// nameServer reads a server given as its address alone or as an object.
func (l *loader) nameServer(raw json.RawMessage, at place) (*dns.NameServer, dnsServer, error) {
	var fields dnsServer
	if decodeValue(raw, &fields.Address, at) != nil {
		if err := decodeObject(raw, &fields, at); err != nil {
			return nil, fields, err
		}
	}
	address, err := serverAddress(fields.Address, at.member("address"))
	if err != nil {
		return nil, fields, err
	}
	server := &dns.NameServer{
		Address: &net.Endpoint{
			Network: net.Network_UDP,
			Address: net.NewIPOrDomain(address),
			Port:    uint32(fields.Port),
		},
		SkipFallback:  fields.SkipFallback,
		QueryStrategy: dns.QueryStrategy_USE_IP,
	}
	if fields.Domains != nil && len(fields.Domains) == 0 {
		return nil, fields, at.member("domains").errorf("empty list")
	}
	for i, text := range fields.Domains {
		domains, err := l.domainEntry(text, at.member("domains").index(i))
		if err != nil {
			return nil, fields, err
		}
		for _, domain := range domains {
			server.PrioritizedDomain = append(server.PrioritizedDomain, &dns.NameServer_PriorityDomain{
				Type:   dnsMatchingTypes[domain.Type],
				Domain: domain.Value,
			})
		}
		server.OriginalRules = append(server.OriginalRules, &dns.NameServer_OriginalRule{
			Rule: text,
			Size: uint32(len(domains)),
		})
	}
	return server, fields, nil
}

// serverAddress reads an IP address, or a DNS-over-HTTPS URL with the scheme "https" (queries through
// the routing) or "https+local" (queries straight from this machine).
func serverAddress(text string, at place) (net.Address, error) {
	address := net.ParseAddress(text)
	if address.Family().IsIP() {
		return address, nil
	}
	parsed, err := url.Parse(text)
	if err != nil || parsed.Host == "" || (parsed.Scheme != "https" && parsed.Scheme != "https+local") {
		return nil, at.errorf("%q: only IP addresses and https:// or https+local:// URLs are supported", text)
	}
	return address, nil
}

// policyKey is what makes two servers alike: the same fallback choice and the same domains, in any
// order and case.
func policyKey(server dnsServer) string {
	domains := make([]string, len(server.Domains))
	for i, domain := range server.Domains {
		domains[i] = strings.ToLower(strings.TrimSpace(domain))
	}
	sort.Strings(domains)
	skip := "0"
	if server.SkipFallback {
		skip = "1"
	}
	return skip + "|" + strings.Join(domains, ",")
}

func queryStrategy(text string, at place) (dns.QueryStrategy, error) {
	switch strings.ToLower(text) {
	case "useip":
		return dns.QueryStrategy_USE_IP, nil
	case "useipv4", "useip4":
		return dns.QueryStrategy_USE_IP4, nil
	case "useipv6", "useip6":
		return dns.QueryStrategy_USE_IP6, nil
	case "usesystem", "usesys":
		return dns.QueryStrategy_USE_SYS, nil
	}
	return 0, at.errorf("unknown strategy %q", text)
}

// hostMapping reads one fixed entry: a plain host name and its IP addresses.
func hostMapping(name string, raw json.RawMessage, at place) (*dns.Config_HostMapping, error) {
	if name == "" || strings.Contains(name, ":") {
		return nil, at.errorf("only plain host names are supported")
	}
	var texts []string
	if decodeValue(raw, &texts, at) != nil {
		var single string
		if err := decodeValue(raw, &single, at); err != nil {
			return nil, at.errorf("must be an IP address or an array of them")
		}
		texts = []string{single}
	}
	if len(texts) == 0 {
		return nil, at.errorf("no address")
	}
	mapping := &dns.Config_HostMapping{Type: dns.DomainMatchingType_Full, Domain: name}
	for i, text := range texts {
		address, err := ipAddress(text, at.index(i))
		if err != nil {
			return nil, err
		}
		mapping.Ip = append(mapping.Ip, []byte(address.IP()))
	}
	return mapping, nil
}
