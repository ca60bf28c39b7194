// Command corelib is the Xray core as a C library (libXray.so, libXray.dll), with these entry points:
//
//	char *CGoRunXray(char *base64Request)  start (or restart) the core from a start request
//	char *CGoStopXray(void)                stop the core
//	char *CGoQueryTraffic(void)            the tunnel's traffic counters: data {"uplink", "downlink"}
//	char *CGoReadLog(void)                 the core's log lines since the last read: data {"lines", "dropped"}
//	char *CGoProbe(char *base64Request)    an HTTP GET {"url", "timeoutMs"} through the tunnel's
//	                                       outbound: data {"status", "elapsedMs"}; blocks up to the limit
//
// Each answers Base64 of a JSON object {"success": bool, "data"|"error": text} (data that is an object
// is its JSON text). An answer belongs to the library and stays valid until the next call of the same
// entry point; the caller never frees it. Calls of different entry points may come from different
// threads; the client serialises calls of one entry point.
package main

/*
#include <stdlib.h>
*/
import "C"

import (
	"sync"
	"unsafe"
)

var (
	answersMu     sync.Mutex
	runAnswer     *C.char
	stopAnswer    *C.char
	trafficAnswer *C.char
	logAnswer     *C.char
	probeAnswerC  *C.char
)

// keep replaces the previous answer of one entry point with the new one, releasing the old text.
func keep(slot **C.char, answer result) *C.char {
	answersMu.Lock()
	defer answersMu.Unlock()
	if *slot != nil {
		C.free(unsafe.Pointer(*slot))
	}
	*slot = C.CString(encode(answer))
	return *slot
}

//export CGoRunXray
func CGoRunXray(base64Request *C.char) *C.char {
	request := ""
	if base64Request != nil {
		request = C.GoString(base64Request)
	}
	return keep(&runAnswer, guarded(func() result { return run(request) }))
}

//export CGoStopXray
func CGoStopXray() *C.char {
	return keep(&stopAnswer, guarded(stop))
}

//export CGoQueryTraffic
func CGoQueryTraffic() *C.char {
	return keep(&trafficAnswer, guarded(traffic))
}

//export CGoReadLog
func CGoReadLog() *C.char {
	return keep(&logAnswer, guarded(readLog))
}

//export CGoProbe
func CGoProbe(base64Request *C.char) *C.char {
	request := ""
	if base64Request != nil {
		request = C.GoString(base64Request)
	}
	return keep(&probeAnswerC, guarded(func() result { return probe(request) }))
}

func main() {}
