#pragma once
// Opens addresses in the user's browser. Addresses from the backend are outside input, so only web
// pages (http and https) are handed to the system, never a local file or another program's scheme.
// Tests replace the launcher (or put a fake `xdg-open` on PATH) to record what opens.

#include <QUrl>

namespace velmora {

class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;

    // http and https only; false (nothing opened) for any other scheme or when the system refuses.
    bool openWebAddress(const QUrl &url);

    static bool isWebAddress(const QUrl &url);

protected:
    // Hands the address to the system: the shell on Windows, `xdg-open` elsewhere.
    virtual bool open(const QUrl &url);
};

} // namespace velmora
