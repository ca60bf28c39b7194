/*
 * Registers a probe route for GET and HEAD whose handler needs no backend state.
 */
#include "probe.h"

#include <QHttpServer>

void addProbeRoute(QHttpServer &server)
{
    server.route(QStringLiteral("/generate_204"),
                 QHttpServerRequest::Method::Get | QHttpServerRequest::Method::Head,
                 [] { return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent); });
}
