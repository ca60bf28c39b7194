#pragma once
// The built-in deployment settings with every backend address pointed at a closed local port, so
// tests that do not script a backend never reach a development backend that happens to be running.

#include "core/deploymentsettings.h"

namespace velmora::test {

DeploymentSettings offlineSettings();

} // namespace velmora::test
