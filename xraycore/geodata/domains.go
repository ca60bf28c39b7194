package main

// Domain lists in the text form of the public domain-list data folder: one file per list, named after
// the list, one rule per line.
//
//	# comment                      whole line or after a rule
//	example.com                    the domain and its subdomains (same as domain:example.com)
//	domain:example.com  full:www.example.com  keyword:example  regexp:^ex[a-z]+\.com$
//	example.cn @cn @ads            attributes after the value
//	include:other                  every rule of another list
//	include:other @cn @-ads        only its rules with @cn and without @ads

import (
	"bufio"
	"fmt"
	"os"
	"path/filepath"
	"sort"
	"strings"

	"github.com/xtls/xray-core/app/router"
)

type rule struct {
	kind  router.Domain_Type
	value string
	attrs []string
}

type inclusion struct {
	list    string
	require []string // attributes a rule must have
	exclude []string // attributes a rule must not have
}

type domainList struct {
	rules    []rule
	includes []inclusion
}

func (r rule) has(attr string) bool {
	for _, a := range r.attrs {
		if a == attr {
			return true
		}
	}
	return false
}

func (in inclusion) admits(r rule) bool {
	for _, a := range in.require {
		if !r.has(a) {
			return false
		}
	}
	for _, a := range in.exclude {
		if r.has(a) {
			return false
		}
	}
	return true
}

var kinds = map[string]router.Domain_Type{
	"domain":  router.Domain_Domain,
	"full":    router.Domain_Full,
	"keyword": router.Domain_Plain,
	"regexp":  router.Domain_Regex,
}

// parseLine reads one line into the list; blank and comment lines add nothing.
func (l *domainList) parseLine(line string) error {
	if at := strings.IndexByte(line, '#'); at >= 0 {
		line = line[:at]
	}
	fields := strings.Fields(line)
	if len(fields) == 0 {
		return nil
	}
	head, attrFields := fields[0], fields[1:]
	var attrs []string
	for _, field := range attrFields {
		if !strings.HasPrefix(field, "@") || len(field) < 2 {
			return fmt.Errorf("attribute %q does not start with @", field)
		}
		attrs = append(attrs, strings.ToLower(field[1:]))
	}

	kind, value, found := strings.Cut(head, ":")
	if !found {
		kind, value = "domain", head
	}
	if kind == "include" {
		in := inclusion{list: strings.ToLower(value)}
		for _, a := range attrs {
			if strings.HasPrefix(a, "-") {
				in.exclude = append(in.exclude, a[1:])
			} else {
				in.require = append(in.require, a)
			}
		}
		l.includes = append(l.includes, in)
		return nil
	}
	domainKind, known := kinds[kind]
	if !known {
		return fmt.Errorf("unknown rule type %q", kind)
	}
	if value == "" {
		return fmt.Errorf("empty %s rule", kind)
	}
	if domainKind != router.Domain_Regex {
		value = strings.ToLower(value)
	}
	l.rules = append(l.rules, rule{kind: domainKind, value: value, attrs: attrs})
	return nil
}

// readDomainLists reads every file of the folder as a list named after the file.
func readDomainLists(dir string) (map[string]*domainList, error) {
	entries, err := os.ReadDir(dir)
	if err != nil {
		return nil, err
	}
	lists := make(map[string]*domainList)
	for _, entry := range entries {
		if entry.IsDir() || strings.HasPrefix(entry.Name(), ".") {
			continue
		}
		list, err := readDomainList(filepath.Join(dir, entry.Name()))
		if err != nil {
			return nil, err
		}
		lists[strings.ToLower(entry.Name())] = list
	}
	return lists, nil
}

func readDomainList(path string) (*domainList, error) {
	file, err := os.Open(path)
	if err != nil {
		return nil, err
	}
	defer file.Close()
	list := &domainList{}
	scanner := bufio.NewScanner(file)
	for number := 1; scanner.Scan(); number++ {
		if err := list.parseLine(scanner.Text()); err != nil {
			return nil, fmt.Errorf("%s:%d: %w", path, number, err)
		}
	}
	return list, scanner.Err()
}

// resolve gives the list's own rules followed by those of its inclusions, each rule once.
func resolve(lists map[string]*domainList, name string, visiting map[string]bool) ([]rule, error) {
	list, found := lists[name]
	if !found {
		return nil, fmt.Errorf("list %q is included but does not exist", name)
	}
	if visiting[name] {
		return nil, fmt.Errorf("list %q includes itself", name)
	}
	visiting[name] = true
	defer delete(visiting, name)

	rules := append([]rule(nil), list.rules...)
	for _, in := range list.includes {
		included, err := resolve(lists, in.list, visiting)
		if err != nil {
			return nil, err
		}
		for _, r := range included {
			if in.admits(r) {
				rules = append(rules, r)
			}
		}
	}
	return unique(rules), nil
}

func unique(rules []rule) []rule {
	seen := make(map[string]bool, len(rules))
	kept := rules[:0]
	for _, r := range rules {
		key := fmt.Sprint(r.kind, "\x00", r.value, "\x00", r.attrs)
		if !seen[key] {
			seen[key] = true
			kept = append(kept, r)
		}
	}
	return kept
}

// buildSiteList turns every list into a site entry coded with its upper-case name, in name order.
func buildSiteList(lists map[string]*domainList) (*router.GeoSiteList, error) {
	names := make([]string, 0, len(lists))
	for name := range lists {
		names = append(names, name)
	}
	sort.Strings(names)

	sites := &router.GeoSiteList{}
	for _, name := range names {
		rules, err := resolve(lists, name, map[string]bool{})
		if err != nil {
			return nil, err
		}
		site := &router.GeoSite{CountryCode: strings.ToUpper(name)}
		for _, r := range rules {
			domain := &router.Domain{Type: r.kind, Value: r.value}
			for _, a := range r.attrs {
				domain.Attribute = append(domain.Attribute, &router.Domain_Attribute{
					Key:        a,
					TypedValue: &router.Domain_Attribute_BoolValue{BoolValue: true},
				})
			}
			site.Domain = append(site.Domain, domain)
		}
		sites.Entry = append(sites.Entry, site)
	}
	return sites, nil
}
