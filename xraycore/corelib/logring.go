package main

// The core's log lines are kept here, in a bounded ring the client reads through CGoReadLog, instead
// of going to the process's standard output (which may be a closed pipe, or nobody's terminal).

import (
	"encoding/json"
	"strings"
	"sync"

	applog "github.com/xtls/xray-core/app/log"
	"github.com/xtls/xray-core/common"
	"github.com/xtls/xray-core/common/log"
)

// ringCapacity bounds the lines kept between two reads; older ones are dropped and counted.
const ringCapacity = 512

type logRing struct {
	mu      sync.Mutex
	lines   []string
	dropped int
}

var coreLog = &logRing{}

// Handle implements log.Handler: one message, one line.
func (r *logRing) Handle(msg log.Message) {
	line := strings.TrimRight(msg.String(), "\r\n")
	r.mu.Lock()
	defer r.mu.Unlock()
	if len(r.lines) == ringCapacity {
		copy(r.lines, r.lines[1:])
		r.lines = r.lines[:ringCapacity-1]
		r.dropped++
	}
	r.lines = append(r.lines, line)
}

// take hands over the lines kept since the last call, oldest first, and how many were dropped.
func (r *logRing) take() ([]string, int) {
	r.mu.Lock()
	defer r.mu.Unlock()
	lines, dropped := r.lines, r.dropped
	r.lines, r.dropped = nil, 0
	return lines, dropped
}

func init() {
	// The configuration's console log (its "log" member names no file) writes into the ring.
	common.Must(applog.RegisterHandlerCreator(applog.LogType_Console,
		func(applog.LogType, applog.HandlerCreatorOptions) (log.Handler, error) {
			return coreLog, nil
		}))
}

// readLog answers the lines kept since the last read.
func readLog() result {
	lines, dropped := coreLog.take()
	if lines == nil {
		lines = []string{}
	}
	text, err := json.Marshal(struct {
		Lines   []string `json:"lines"`
		Dropped int      `json:"dropped"`
	}{lines, dropped})
	if err != nil {
		return result{Error: err.Error()}
	}
	return result{Success: true, Data: string(text)}
}
