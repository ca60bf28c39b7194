#pragma once
// What Qt WebEngine needs before the application object exists, without loading it: the web engine
// (well over 100 MB) loads only when a web page first opens, so the idle client stays small.

namespace velmora {

// Call once at the start of main(), before the QGuiApplication is created. Sets up what
// QtWebEngineQuick::initialize() sets up (OpenGL contexts shared between windows, and the OpenGL
// scene graph the web view draws with) through Qt Gui and Qt Quick alone: calling initialize() itself
// would map the WebEngine libraries at start-up, about 20 MB of resident memory before any page.
// On Linux, as root, the web engine's sandbox is switched off ("--no-sandbox"; Chromium does not
// start as root with it).
void prepareWebEngine();

} // namespace velmora
