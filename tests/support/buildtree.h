#pragma once
// Where this build put what the tests run: the checkout's own files, the tools' executables, the
// client, the core libraries. Only buildtree.cpp is compiled with these paths, so every other test
// file compiles the same in any checkout (and comes from the compiler cache in a fresh clone).
// A path is empty when the build has no such target (a build without tools, or without the real core).

#include <QString>

namespace velmora::test::buildtree {

// A file of the checkout, by its path below the checkout's root ("deploy/development.json").
QString sourceFile(const QString &relativePath);
// The deployment profile the client was built with.
QString deploymentProfile();
QString devBackendExecutable();
QString torvikExecutable();
// The stand-in core library as built (StandInCore copies it beside the test).
QString standInCoreLibrary();
// The real core: the library, its geo data folder and the core's own executable (a server for tests).
QString realCoreLibrary();
QString realCoreGeoDirectory();
QString xrayServerExecutable();

} // namespace velmora::test::buildtree
