#pragma once
// A failure on its way to the user: how an operation failed and the words its text may carry. A raised
// error becomes a Failure here, in one place; the user's text comes from failuretexts.h.

#include <QString>
#include <exception>

namespace velmora {

enum class FailureKind
{
    Refused,   // the operation answered with a failure result
    Raised,    // an error was raised on the way (an API error, bad data, an address that does not parse)
    NoAddress, // the reply carried no address to open
    NotOpened, // the address is not one the browser may open, or the system refused it
};

struct Failure
{
    FailureKind kind = FailureKind::Refused;
    // The failure's own words: a result's message, an API error's message, any other error's text.
    QString message;
    // The whole text of a raised error (an API error's with its kind and status); else the message.
    QString errorText;

    static Failure refused(const QString &message) { return {FailureKind::Refused, message, message}; }
    static Failure raised(const std::exception &error);
    static Failure of(FailureKind kind) { return {kind, {}, {}}; }
};

} // namespace velmora
