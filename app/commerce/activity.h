#pragma once
// One promotion or announcement of the activity centre, read from an element of the "/activity/list"
// array. The list converts as a whole: one member of the wrong JSON type fails all of it.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace velmora {

// Raised when the activity array does not have the published form; what() names the member.
class ActivityFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Activity
{
    // The jump kind that means "an address for the browser".
    static constexpr int kBrowserJump = 1;

    QString title;                   // "title"; empty when absent
    QString content;                 // "content"; empty when absent
    std::optional<QString> imageUrl; // "imageUrl", else "image_url"
    QString createTime;              // "createTime", else "create_time", shown as sent; empty when absent
    std::optional<QString> jumpUrl;  // "jumpUrl"
    std::optional<int> jumpType;     // "jumpType"

    bool hasPicture() const { return imageUrl && !imageUrl->isEmpty(); }
    bool hasLink() const { return jumpUrl && !jumpUrl->isEmpty(); }
    bool opensInBrowser() const { return jumpType == kBrowserJump; }

    // One element; "id" and unknown members are ignored, null counts as absent. Raises
    // ActivityFormatError for a member of the wrong type.
    static Activity fromJson(const QJsonObject &object);
};

// Every element of the array, in order. Raises ActivityFormatError when an element is not an object or
// has a member of the wrong type.
QList<Activity> activitiesFromJson(const QJsonArray &array);

} // namespace velmora
