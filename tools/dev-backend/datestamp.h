#pragma once

// The HTTP "Date" header of every reply. Its clock is the machine's, shifted by "--clock-offset", so
// that a client's check of its own clock can be shown without touching the machine's.

#include <QByteArray>
#include <QDateTime>

class QHttpServerResponse;

// `time` as an IMF-fixdate in GMT ("Sun, 06 Nov 1994 08:49:37 GMT"), in English whatever the locale.
QByteArray httpDate(const QDateTime &time);

// Sets the reply's "Date" header to the machine's time shifted by `offsetSeconds`.
void stampDate(QHttpServerResponse &response, qint64 offsetSeconds);
