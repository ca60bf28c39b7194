// Command corelib is the Xray core as a C library (libXray.so, libXray.dll): two entry points that the
// client's core host calls on its UI thread.
//
//	char *CGoRunXray(char *base64Request)  start (or restart) the core from a start request
//	char *CGoStopXray(void)                stop the core
//
// Both answer Base64 of a JSON object {"success": bool, "data"|"error": text}. An answer belongs to
// the library and stays valid until the next call of the same entry point; the caller never frees it.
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
	answersMu  sync.Mutex
	runAnswer  *C.char
	stopAnswer *C.char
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

func main() {}
