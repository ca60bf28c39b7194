// dev-backend: a stateful stand-in for the backend service on 127.0.0.1, so that the client can be run
// and tested end to end on one machine. State lives in memory only.

#include "accountroutes.h"
#include "backendcontext.h"
#include "commerce.h"
#include "console.h"
#include "content.h"
#include "envelope.h"
#include "hostlist.h"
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

[[noreturn]] void quitWithError(const QString &message)
{
    std::fprintf(stderr, "dev-backend: %s\n", qPrintable(message));
    std::exit(2);
}

void addFallbacks(QHttpServer &server)
{
    server.setMissingHandler([](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        if (request.url().path().startsWith(QStringLiteral("/server/app/"))) {
            const QJsonObject body{{QStringLiteral("code"), envelope::NotFound},
                                   {QStringLiteral("msg"), QStringLiteral("接口不存在")}};
            responder.write(QJsonDocument(body).toJson(QJsonDocument::Compact),
                            QByteArrayLiteral("application/json"),
                            QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        responder.write(QByteArrayLiteral("Not found\n"), QByteArrayLiteral("text/plain"),
                        QHttpServerResponder::StatusCode::NotFound);
    });
    server.afterRequest([](QHttpServerResponse &&response, const QHttpServerRequest &request) {
        // Method, path and status only: bodies carry passwords, tokens and signatures.
        const char *method =
            QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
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
    parser.addOptions(
        {profileOption, keyOption, portOption, trialOption, latestOption, hostListOption, nodeOption});
    parser.process(app);

    QString error;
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
    bool numbersOk = true;
    bool ok = false;
    options.trialMinutes = parser.value(trialOption).toLongLong(&ok);
    numbersOk &= ok;
    options.latestBuild = parser.value(latestOption).toInt(&ok);
    numbersOk &= ok;
    int port = profile->apiDefaultDomain.port(profile->apiDefaultDomain.scheme() == u"https" ? 443 : 80);
    if (parser.isSet(portOption)) {
        port = parser.value(portOption).toInt(&ok);
        numbersOk &= ok && port >= 0 && port <= 65535;
    }
    if (!numbersOk)
        quitWithError(QStringLiteral("--port, --trial-minutes and --latest-build take whole numbers"));
    if (parser.isSet(hostListOption))
        options.hostList = parser.value(hostListOption).split(u',', Qt::SkipEmptyParts);
    options.extraNodes = parser.values(nodeOption);

    BackendContext context(std::move(*profile), std::move(verifier), std::move(options));
    QHttpServer server;
    addAccountRoutes(server, context);
    addCommerceRoutes(server, context);
    addContentRoutes(server, context);
    addSubscriptionRoute(server, context);
    addHostListRoutes(server, context);
    addSitePages(server, context);
    addFallbacks(server);

    const quint16 listening = server.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (listening == 0)
        quitWithError(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    context.setSelfUrl(QStringLiteral("http://127.0.0.1:%1").arg(listening));
    console::line(QStringLiteral("dev-backend listening on ") + context.selfUrl());
    return app.exec();
}
