package main

// The one core instance this library runs, and the two operations on it. Everything here is plain Go
// so that the cgo entry points stay a thin layer of text conversion.

import (
	"bytes"
	"encoding/base64"
	"encoding/json"
	"errors"
	"fmt"
	"os"
	"runtime/debug"
	"strings"
	"sync"

	"github.com/xtls/xray-core/core"
)

// startRequest is what the client sends to CGoRunXray, Base64-encoded JSON.
type startRequest struct {
	DatDir     string `json:"datDir"`
	ConfigPath string `json:"configPath"`
	MaxMemory  int64  `json:"maxMemory"`
}

// result is the answer of both entry points, returned as Base64 of its JSON form.
type result struct {
	Success bool   `json:"success"`
	Data    string `json:"data,omitempty"`
	Error   string `json:"error,omitempty"`
}

var (
	mu       sync.Mutex
	instance *core.Instance
)

func decodeRequest(encoded string) (startRequest, error) {
	var request startRequest
	text, err := base64.StdEncoding.DecodeString(strings.TrimSpace(encoded))
	if err != nil {
		return request, fmt.Errorf("start request is not Base64: %w", err)
	}
	decoder := json.NewDecoder(bytes.NewReader(text))
	if err := decoder.Decode(&request); err != nil {
		return request, fmt.Errorf("start request is not a JSON object: %w", err)
	}
	if request.ConfigPath == "" {
		return request, errors.New("start request has no configPath")
	}
	return request, nil
}

// stopLocked closes the running instance, if any. The caller holds mu.
func stopLocked() error {
	if instance == nil {
		return nil
	}
	err := instance.Close()
	instance = nil
	return err
}

// run starts the core with the configuration the request names, replacing a running one.
func run(encoded string) result {
	request, err := decodeRequest(encoded)
	if err != nil {
		return result{Error: err.Error()}
	}

	mu.Lock()
	defer mu.Unlock()

	// The old instance goes first: the new configuration listens on the same local ports.
	if err := stopLocked(); err != nil {
		return result{Error: "failed to stop the running core: " + err.Error()}
	}

	// The geo files (geoip.dat, geosite.dat) are read from datDir while the configuration is built.
	setAssetDir(request.DatDir)
	if request.MaxMemory > 0 {
		debug.SetMemoryLimit(request.MaxMemory)
	}

	data, err := os.ReadFile(request.ConfigPath)
	if err != nil {
		return result{Error: err.Error()}
	}
	config, err := loadConfig(data)
	if err != nil {
		return result{Error: err.Error()}
	}
	server, err := core.New(config)
	if err != nil {
		return result{Error: err.Error()}
	}
	if err := server.Start(); err != nil {
		// A failed start may have opened some listeners already.
		server.Close()
		return result{Error: err.Error()}
	}
	instance = server
	return result{Success: true, Data: "Xray " + core.Version() + " started"}
}

// stop closes the running instance; with nothing running it succeeds.
func stop() result {
	mu.Lock()
	defer mu.Unlock()
	if instance == nil {
		return result{Success: true, Data: "Xray is not running"}
	}
	if err := stopLocked(); err != nil {
		return result{Error: err.Error()}
	}
	return result{Success: true, Data: "Xray stopped"}
}

func encode(answer result) string {
	text, err := json.Marshal(answer)
	if err != nil {
		text = []byte(`{"success":false,"error":"cannot encode the result"}`)
	}
	return base64.StdEncoding.EncodeToString(text)
}

// guarded turns a panic inside the core into a failed result: a fault in one start must not take the
// client's process down with it.
func guarded(operation func() result) (answer result) {
	defer func() {
		if fault := recover(); fault != nil {
			answer = result{Error: fmt.Sprint("core panicked: ", fault)}
		}
	}()
	return operation()
}
