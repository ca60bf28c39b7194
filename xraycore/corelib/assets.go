package main

// The folder the core reads its geo files from. The core finds an asset through
// platform.GetAssetLocation, whose folder is the environment variable xray.location.asset; setting it
// with os.Setenv would call the C library's setenv on the client's UI thread while the client's other
// threads may read the environment, a race the C library does not allow. So the environment is left
// alone: the folder of the last start request is kept here, and the core's own hook for opening files
// (filesystem.NewFileReader) takes every path the asset lookup answered into that folder.

import (
	"io"
	"path/filepath"
	"sync"

	"github.com/xtls/xray-core/common/platform"
	"github.com/xtls/xray-core/common/platform/filesystem"
)

var (
	assetMu  sync.RWMutex
	assetDir string
)

func init() {
	open := filesystem.NewFileReader
	filesystem.NewFileReader = func(path string) (io.ReadCloser, error) {
		return open(assetPath(path))
	}
}

// setAssetDir makes dir the folder the geo files are read from; "" leaves the core's own lookup.
func setAssetDir(dir string) {
	assetMu.Lock()
	defer assetMu.Unlock()
	assetDir = dir
}

// assetPath turns a path the core's asset lookup gave for a geo data file (geoip.dat, geosite.dat, an
// "ext:" file) into that file inside the asset folder; every other path (certificates, caches) stays
// as it is.
func assetPath(path string) string {
	assetMu.RLock()
	dir := assetDir
	assetMu.RUnlock()
	name := filepath.Base(path)
	if dir == "" || filepath.Ext(name) != ".dat" || platform.GetAssetLocation(name) != path {
		return path
	}
	return filepath.Join(dir, name)
}
