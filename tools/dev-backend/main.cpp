// dev-backend: a stateful stand-in for the backend service on 127.0.0.1, so that the client can be run
// and tested end to end on one machine. State lives in memory only.

#include "accountroutes.h"
#include "backendcontext.h"
#include "commerce.h"
#include "console.h"
#include "content.h"
#include "datestamp.h"
#include "envelope.h"
#include "hostlist.h"
#include "probe.h"
#include "sitepages.h"
#include "subscription.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHttpServer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <cstdio>

namespace {

// A century: far beyond any useful skew, and it keeps the shifted date within four-digit years.
constexpr qint64 kMaxClockOffset = qint64{100} * 365 * 24 * 60 * 60;

// Ends the process with status 2. Being noreturn, it lets main use profile and verifier after
// their null checks without another branch.
[[noreturn]] void quitWithError(const QString &message)
{
    std::fprintf(stderr, "dev-backend: %s\n", qPrintable(message));
    std::exit(2);
}

// Chooses the format by path: "/server/app/x" gets a JSON envelope that API clients can parse,
// while "/other" and "/server/app" without the final slash get plain text. Both formats go out
// with HTTP status 404.
QHttpServerResponse notFound(const QHttpServerRequest &request)
{
    if (request.url().path().startsWith(QStringLiteral("/server/app/"))) {
        const QJsonObject body{{QStringLiteral("code"), envelope::NotFound},
                               {QStringLiteral("msg"), QStringLiteral("接口不存在")}};
        return {QByteArrayLiteral("application/json"), QJsonDocument(body).toJson(QJsonDocument::Compact),
                QHttpServerResponse::StatusCode::NotFound};
    }
    return {QByteArrayLiteral("text/plain"), QByteArrayLiteral("Not found\n"),
            QHttpServerResponse::StatusCode::NotFound};
}

// Replies to unknown paths bypass the after-request hook, so they get their date here.
void addFallbacks(QHttpServer &server, qint64 clockOffset)
{
    // This handler is given the responder, so it has to write the reply itself instead of
    // returning it. The offset is captured by value because the lambda outlives this call.
    server.setMissingHandler(
        [clockOffset](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            QHttpServerResponse response = notFound(request);
            stampDate(response, clockOffset);
            response.write(std::move(responder));
        });
    // Takes over a reply produced by a route, stamps it and hands it back. The log line is written
    // here too, so a reply from the missing handler leaves none.
    server.afterRequest([clockOffset](QHttpServerResponse &&response, const QHttpServerRequest &request) {
        stampDate(response, clockOffset);
        // Method, path and status only: bodies carry passwords, tokens and signatures.
        const char *method =
            QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
        // valueToKey gives null for a value without a key, which QByteArray turns into an empty
        // text.
        qInfo().noquote() << QByteArray(method).toUpper() << request.url().path()
                          << int(response.statusCode());
        return std::move(response);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dev-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Development backend for the Velmora client on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption profileOption(QStringLiteral("profile"), QStringLiteral("Deployment profile."),
                                           QStringLiteral("file"),
                                           QStringLiteral(DEV_BACKEND_DEFAULT_PROFILE));
    const QCommandLineOption keyOption(
        QStringLiteral("public-key"), QStringLiteral("PEM public key that checks request signatures."),
        QStringLiteral("file"), QStringLiteral(DEV_BACKEND_DEFAULT_PUBLIC_KEY));
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Port (default: the profile's API domain's; 0: any free one)."), QStringLiteral("n"));
    const QCommandLineOption trialOption(
        QStringLiteral("trial-minutes"),
        QStringLiteral("Trial length of new accounts in minutes (default 4320)."), QStringLiteral("n"),
        QStringLiteral("4320"));
    const QCommandLineOption latestOption(
        QStringLiteral("latest-build"),
        QStringLiteral("Build number the version check offers (default 110)."), QStringLiteral("n"),
        QStringLiteral("110"));
    const QCommandLineOption hostListOption(
        QStringLiteral("host-list"),
        QStringLiteral("Comma-separated domains published in the host list (default: the API domain and "
                       "this backend's address)."),
        QStringLiteral("domains"));
    const QCommandLineOption nodeOption(
        QStringLiteral("node"),
        QStringLiteral("A vless:// link served first in every subscription, for example a real server on "
                       "this machine (repeatable)."),
        QStringLiteral("link"));
    const QCommandLineOption clockOption(
        QStringLiteral("clock-offset"),
        QStringLiteral("Seconds the clock of every reply's Date header runs ahead of this machine's "
                       "(negative: behind; default 0). Only that header moves: it shows the client's "
                       "clock check without changing the machine's clock."),
        QStringLiteral("seconds"), QStringLiteral("0"));
    parser.addOptions({profileOption, keyOption, portOption, trialOption, latestOption, hostListOption,
                       nodeOption, clockOption});
    // process() itself prints a message and exits on --help or an unknown option, so the code
    // below sees parsed options only.
    parser.process(app);

    QString error;
    // Profile and key are checked before the server listens, so a bad file ends the start with a
    // message instead of failing later requests.
    auto profile = DevProfile::load(parser.value(profileOption), &error);
    if (!profile)
        quitWithError(error);
    QFile keyFile(parser.value(keyOption));
    if (!keyFile.open(QIODevice::ReadOnly))
        quitWithError(QStringLiteral("cannot read %1: %2").arg(keyFile.fileName(), keyFile.errorString()));
    auto verifier = SignatureVerifier::fromPem(keyFile.readAll(), &error);
    if (!verifier)
        quitWithError(QStringLiteral("%1: %2").arg(keyFile.fileName(), error));

    BackendOptions options;
    // Each conversion overwrites ok, so numbersOk gathers the results and one message covers them.
    // A failed conversion yields 0, which would pass the range checks, so ok is tested along with
    // them.
    bool numbersOk = true;
    bool ok = false;
    options.trialMinutes = parser.value(trialOption).toLongLong(&ok);
    numbersOk &= ok;
    options.latestBuild = parser.value(latestOption).toInt(&ok);
    numbersOk &= ok;
    options.clockOffsetSeconds = parser.value(clockOption).toLongLong(&ok);
    numbersOk &= ok && qAbs(options.clockOffsetSeconds) <= kMaxClockOffset;
    // Without --port the profile decides: an explicit port such as 8080 in the API address is
    // used, while an address without one gives 443 for https and 80 for other schemes.
    int port = profile->apiDefaultDomain.port(profile->apiDefaultDomain.scheme() == u"https" ? 443 : 80);
    if (parser.isSet(portOption)) {
        port = parser.value(portOption).toInt(&ok);
        // Checked before the cast to quint16 further down, where 65536 would wrap to 0 and mean
        // any free port.
        numbersOk &= ok && port >= 0 && port <= 65535;
    }
    if (!numbersOk)
        quitWithError(QStringLiteral("--port, --trial-minutes, --latest-build and --clock-offset take whole "
                                     "numbers (--clock-offset at most a century either way)"));
    if (parser.isSet(hostListOption))
        options.hostList = parser.value(hostListOption).split(u',', Qt::SkipEmptyParts);
    options.extraNodes = parser.values(nodeOption);

    // The three arguments are moved from here, so later code reads the options through context.
    // Declaring context before server also means it is destroyed after it, which handlers holding
    // a reference to context rely on.
    BackendContext context(std::move(*profile), std::move(verifier), std::move(options));
    QHttpServer server;
    addAccountRoutes(server, context);
    addCommerceRoutes(server, context);
    addContentRoutes(server, context);
    addSubscriptionRoute(server, context);
    addHostListRoutes(server, context);
    addSitePages(server, context);
    addProbeRoute(server);
    addFallbacks(server, context.options().clockOffsetSeconds);

    // Binds to loopback only, so other machines cannot connect. listen returns the port actually
    // taken, which with --port 0 is the one the system picked, and 0 on failure.
    const quint16 listening = server.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (listening == 0)
        quitWithError(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    // The port is known only now. Requests are handled by the event loop started below, so no
    // handler runs before the address is set.
    context.setSelfUrl(QStringLiteral("http://127.0.0.1:%1").arg(listening));
    console::line(QStringLiteral("dev-backend listening on ") + context.selfUrl());
    return app.exec();
}
