#pragma once
// What the version check offers: read from the data object of "/version". The backend decides; an offer
// exists only when its "type" is the JSON boolean true.

#include <QJsonObject>
#include <QString>
#include <optional>
#include <stdexcept>

namespace velmora {

// Raised when a member of an offered update has a type that has no text form.
class UpdateOfferFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct UpdateOffer
{
    QString description; // "description"; "发现新版本" when absent
    QString downloadUrl; // "fileUrl"; empty when absent
    QString versionCode; // text form of "versionCode" (a number in decimal); empty when absent

    // The offer when "type" is exactly true (not 1, not "true"); nothing otherwise. Null counts as
    // absent. Raises UpdateOfferFormatError for a description or address that is not text, or a version
    // code that is an object or an array.
    static std::optional<UpdateOffer> fromVersionData(const QJsonObject &data);
};

} // namespace velmora
