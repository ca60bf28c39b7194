#pragma once

// The response envelope of every API endpoint: {"code", "msg", "data"}. Failures carry no "data", so
// that they suit endpoints whose payload is an object as well as those whose payload is an array.

#include <QHttpServerResponse>
#include <QJsonValue>
#include <QString>

namespace envelope {

// Envelope codes used by the development backend.
enum Code : int
{
    Ok = 200,
    BadRequest = 400,       // malformed body, missing or mistyped members, bad values
    Unauthorized = 401,     // no bearer token, or one the backend does not know
    Forbidden = 403,        // wrong password, bad signature
    NotFound = 404,         // unknown account, plan, payment method or endpoint
    MethodNotAllowed = 405, // an endpoint called with the wrong HTTP method
    Conflict = 409,         // e-mail address already taken, account already bound
    InvalidCode = 422,      // e-mail code wrong or expired
};

// A success envelope; "data" is left out when `data` is undefined.
QHttpServerResponse success(const QJsonValue &data = QJsonValue(QJsonValue::Undefined),
                            const QString &message = QStringLiteral("操作成功"));

// A failure envelope with the given code and message, sent with the given HTTP status.
QHttpServerResponse failure(int code, const QString &message,
                            QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok);

} // namespace envelope
