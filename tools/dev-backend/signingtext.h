#pragma once

// The canonical text a client signs: the members of the request body sorted by key in ordinal order,
// members with an empty text form left out, each written "key=value" and joined with "&".

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Builds the text from `body` without the keys in `excluded` (for example "sign"). Texts are taken as
// they are, whole numbers in decimal, booleans as "true"/"false"; null members are left out. A member
// holding an object, an array or a fractional number cannot be signed and yields nothing.
std::optional<QString> signingText(const QJsonObject &body, const QStringList &excluded);
