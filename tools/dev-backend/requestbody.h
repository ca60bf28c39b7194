#pragma once

// Reads typed members from the JSON body of an API request. The first problem found (body not a JSON
// object, a member missing or of the wrong type) is remembered; `failure()` turns it into the failure
// envelope, so a handler reads everything it needs and then checks `ok()` once.

#include <QHttpServerResponse>
#include <QJsonObject>
#include <QString>
#include <optional>

class RequestBody final
{
public:
    // An empty body counts as {} when `emptyAllowed` is true and as a problem otherwise.
    explicit RequestBody(const QByteArray &body, bool emptyAllowed = false);

    // A member that must be present and a JSON string (it may be the empty text).
    QString text(const QString &key);
    // A member that may be absent; when present it must be a JSON string.
    std::optional<QString> optionalText(const QString &key);
    // A member that must be a whole JSON number.
    qint64 integer(const QString &key);
    // A member that must be a non-negative whole number, given as a JSON number or as a text of
    // decimal digits; returned as its decimal text.
    QString digits(const QString &key);

    const QJsonObject &object() const { return m_object; }
    bool ok() const { return m_problem.isEmpty(); }
    // The failure envelope (code 400) describing the first problem.
    QHttpServerResponse failure() const;

private:
    void fail(const QString &problem);

    QJsonObject m_object;
    QString m_problem;
};

// Whether a JSON value is a number without fraction that fits a 64-bit integer.
bool isWholeNumber(const QJsonValue &value);
