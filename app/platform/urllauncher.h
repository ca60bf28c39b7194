#pragma once
// Opens addresses in the user's browser or the system's handler. Addresses from the backend are outside
// input, so the two entry points say what they may open: web pages only, or anything the system handles
// except local files. Tests replace the launcher (or put a fake `xdg-open` on PATH) to record what opens.

#include <QUrl>

namespace velmora {

class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;

    // http and https only; false (nothing opened) for any other scheme or when the system refuses.
    bool openWebAddress(const QUrl &url);
    // Any valid address with a scheme except file; false otherwise or when the system refuses.
    bool openDownload(const QUrl &url);

    static bool isWebAddress(const QUrl &url);
    static bool isOpenableDownload(const QUrl &url);

protected:
    // Hands the address to the system: the shell on Windows, `xdg-open` elsewhere.
    virtual bool open(const QUrl &url);
};

} // namespace velmora
