package main

// The traffic counters of the running instance, read through its statistics feature (the
// configuration's "stats" and the outbound counters its "policy" enables): no API listener, no port.

import (
	"encoding/json"
	"errors"

	"github.com/xtls/xray-core/features/stats"
)

// trafficCounters are the bytes carried through the tunnel's outbound since the instance started.
type trafficCounters struct {
	Uplink   int64 `json:"uplink"`
	Downlink int64 `json:"downlink"`
}

// proxyOutbound is the tag of the outbound that carries the tunnel.
const proxyOutbound = "proxy"

func counterValue(manager stats.Manager, name string) int64 {
	if counter := manager.GetCounter(name); counter != nil {
		return counter.Value()
	}
	return 0
}

// traffic reads the counters; with nothing running, or statistics off, it fails.
func traffic() result {
	mu.Lock()
	running := instance
	mu.Unlock()
	if running == nil {
		return result{Error: "Xray is not running"}
	}
	manager, ok := running.GetFeature(stats.ManagerType()).(stats.Manager)
	if !ok || manager == nil {
		return result{Error: errors.New("statistics are not enabled in the configuration").Error()}
	}
	prefix := "outbound>>>" + proxyOutbound + ">>>traffic>>>"
	counters := trafficCounters{
		Uplink:   counterValue(manager, prefix+"uplink"),
		Downlink: counterValue(manager, prefix+"downlink"),
	}
	text, err := json.Marshal(counters)
	if err != nil {
		return result{Error: err.Error()}
	}
	return result{Success: true, Data: string(text)}
}
