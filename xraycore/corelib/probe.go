package main

// A health probe of the tunnel: an HTTP GET sent through the proxy outbound of the running instance
// itself (whatever the routing would choose), so it tells whether traffic really flows through the
// node, independently of the system proxy.

import (
	"bytes"
	"context"
	"encoding/base64"
	"encoding/json"
	"fmt"
	"io"
	gonet "net"
	"net/http"
	"strings"
	"time"

	"github.com/xtls/xray-core/common/net"
	"github.com/xtls/xray-core/common/session"
	"github.com/xtls/xray-core/core"
)

type probeRequest struct {
	URL       string `json:"url"`
	TimeoutMs int64  `json:"timeoutMs"`
}

// probeAnswer is the outcome of a probe that got an HTTP answer (any status).
type probeAnswer struct {
	Status    int   `json:"status"`
	ElapsedMs int64 `json:"elapsedMs"`
}

func decodeProbeRequest(encoded string) (probeRequest, error) {
	var request probeRequest
	text, err := base64.StdEncoding.DecodeString(strings.TrimSpace(encoded))
	if err != nil {
		return request, fmt.Errorf("probe request is not Base64: %w", err)
	}
	if err := json.NewDecoder(bytes.NewReader(text)).Decode(&request); err != nil {
		return request, fmt.Errorf("probe request is not a JSON object: %w", err)
	}
	if request.URL == "" {
		return request, fmt.Errorf("probe request has no url")
	}
	if request.TimeoutMs <= 0 {
		request.TimeoutMs = 5000
	}
	return request, nil
}

// probe blocks until the answer or the time limit; the instance's lock is not held meanwhile, so a
// stop or a restart is never kept waiting by it.
func probe(encoded string) result {
	request, err := decodeProbeRequest(encoded)
	if err != nil {
		return result{Error: err.Error()}
	}
	mu.Lock()
	running := instance
	mu.Unlock()
	if running == nil {
		return result{Error: "Xray is not running"}
	}

	timeout := time.Duration(request.TimeoutMs) * time.Millisecond
	ctx, cancel := context.WithTimeout(context.Background(), timeout)
	defer cancel()
	transport := &http.Transport{
		Proxy:             nil,
		DisableKeepAlives: true,
		DialContext: func(ctx context.Context, network, address string) (gonet.Conn, error) {
			destination, err := net.ParseDestination(network + ":" + address)
			if err != nil {
				return nil, err
			}
			return core.Dial(session.SetForcedOutboundTagToContext(ctx, proxyOutbound), running, destination)
		},
	}
	defer transport.CloseIdleConnections()
	client := &http.Client{
		Transport: transport,
		// The probe's address answers itself; a redirect would measure somewhere else.
		CheckRedirect: func(*http.Request, []*http.Request) error { return http.ErrUseLastResponse },
	}
	httpRequest, err := http.NewRequestWithContext(ctx, http.MethodGet, request.URL, nil)
	if err != nil {
		return result{Error: err.Error()}
	}
	started := time.Now()
	response, err := client.Do(httpRequest)
	if err != nil {
		return result{Error: err.Error()}
	}
	defer response.Body.Close()
	io.Copy(io.Discard, io.LimitReader(response.Body, 64*1024))
	answer, err := json.Marshal(probeAnswer{Status: response.StatusCode, ElapsedMs: time.Since(started).Milliseconds()})
	if err != nil {
		return result{Error: err.Error()}
	}
	return result{Success: true, Data: string(answer)}
}
