#pragma once
// The system's URL launcher with its last step replaced: records what would have been handed to the
// browser, and can play a system that refuses.

#include "platform/urllauncher.h"

#include <QList>
#include <QUrl>

namespace velmora::test {

class RecordingLauncher final : public UrlLauncher
{
public:
    QList<QUrl> opened;
    bool refuses = false;

protected:
    bool open(const QUrl &url) override
    {
        if (refuses)
            return false;
        opened.append(url);
        return true;
    }
};

} // namespace velmora::test
