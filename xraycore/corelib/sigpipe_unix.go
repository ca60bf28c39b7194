//go:build !windows

package main

// The client ignores SIGPIPE before it loads this library, so a write into a closed pipe or socket
// fails with an error instead of ending the process. The Go runtime keeps its own record: without it, a
// write of the core's log into a standard output whose reader has gone still ends the whole client
// (the runtime raises SIGPIPE itself for writes to file descriptors 1 and 2). Ignoring it here makes
// such a write fail like any other.

import (
	"os/signal"
	"syscall"
)

func init() {
	signal.Ignore(syscall.SIGPIPE)
}
