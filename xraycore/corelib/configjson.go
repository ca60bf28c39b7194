package main

// Strict JSON reading for the configuration loader: every object is decoded into a struct that names
// the members this library knows, and any other member is refused with its place in the document, so
// a configuration the library would only half understand never starts.

import (
	"bytes"
	"encoding/json"
	"errors"
	"fmt"
	"io"
	"strings"
)

// place names a spot in the configuration for error texts: "outbounds[0].settings".
type place string

func (p place) member(name string) place {
	if p == "" {
		return place(name)
	}
	return place(string(p) + "." + name)
}

func (p place) index(i int) place {
	return place(fmt.Sprintf("%s[%d]", p, i))
}

// errorf is an error about this place of the configuration.
func (p place) errorf(format string, args ...any) error {
	text := fmt.Sprintf(format, args...)
	if p == "" {
		return errors.New("configuration: " + text)
	}
	return fmt.Errorf("configuration: %s: %s", p, text)
}

// wrap puts this place before an error of a lower layer (a geo file, a key).
func (p place) wrap(err error) error {
	return p.errorf("%v", err)
}

// absent tells a member that is missing or null.
func absent(raw json.RawMessage) bool {
	return len(raw) == 0 || string(bytes.TrimSpace(raw)) == "null"
}

// decodeObject reads one JSON object into target, a pointer to a struct whose json tags are the
// members known here; an unknown member, a value of the wrong JSON type or anything after the object
// is refused.
func decodeObject(raw json.RawMessage, target any, at place) error {
	trimmed := bytes.TrimSpace(raw)
	if len(trimmed) == 0 || trimmed[0] != '{' {
		// Text that is not JSON at all is reported as the JSON parser sees it.
		var anything any
		if err := json.Unmarshal(trimmed, &anything); err != nil && len(trimmed) > 0 {
			return at.wrap(err)
		}
		return at.errorf("must be a JSON object")
	}
	decoder := json.NewDecoder(bytes.NewReader(trimmed))
	decoder.DisallowUnknownFields()
	if err := decoder.Decode(target); err != nil {
		return describeDecodeError(err, at)
	}
	if _, err := decoder.Token(); err != io.EOF {
		return at.errorf("unexpected text after the object")
	}
	return nil
}

// decodeValue reads one JSON value of a plain Go type (string, []string, bool, number).
func decodeValue(raw json.RawMessage, target any, at place) error {
	if err := json.Unmarshal(raw, target); err != nil {
		return describeDecodeError(err, at)
	}
	return nil
}

func describeDecodeError(err error, at place) error {
	if name, found := strings.CutPrefix(err.Error(), "json: unknown field "); found {
		return at.errorf("unknown member %s (not supported by this client's core)", name)
	}
	var typeError *json.UnmarshalTypeError
	if errors.As(err, &typeError) {
		if typeError.Field != "" {
			at = at.member(typeError.Field)
		}
		return at.errorf("a JSON %s is not a valid value here", typeError.Value)
	}
	return at.wrap(err)
}

// stringOrList reads a member that is either an array of texts or one text of comma-separated items
// ("tcp,udp").
func stringOrList(raw json.RawMessage, at place) ([]string, error) {
	var list []string
	if json.Unmarshal(raw, &list) == nil {
		return list, nil
	}
	var text string
	if err := json.Unmarshal(raw, &text); err != nil {
		return nil, at.errorf("must be a text or an array of texts")
	}
	return strings.Split(text, ","), nil
}
