package main

import (
	"path/filepath"
	"testing"

	"github.com/xtls/xray-core/common/platform"
)

// Only the paths the core's asset lookup answers for geo data files go to the start's data folder.
func TestAssetPathTakesOnlyGeoLookupsIntoTheDataFolder(t *testing.T) {
	dir := t.TempDir()
	lookedUp := platform.GetAssetLocation("geoip.dat")
	certificate := platform.GetAssetLocation("server.pem")
	elsewhere := filepath.Join(t.TempDir(), "geosite.dat")

	setAssetDir("")
	if got := assetPath(lookedUp); got != lookedUp {
		t.Errorf("without a data folder: %q became %q", lookedUp, got)
	}

	setAssetDir(dir)
	defer setAssetDir("")
	cases := map[string]string{
		lookedUp:    filepath.Join(dir, "geoip.dat"),
		certificate: certificate,
		elsewhere:   elsewhere,
	}
	for path, want := range cases {
		if got := assetPath(path); got != want {
			t.Errorf("%q became %q, want %q", path, got, want)
		}
	}
}
