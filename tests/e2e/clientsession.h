#pragma once
// What the client tests start from: the development backend on the profile's port (18680) and the real
// client on a fresh home folder beside the stand-in core, its automation server connected. The test
// puts its fake tools on PATH first.

#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "devbackendprocess.h"
#include "standincore.h"

#include <QTemporaryDir>
#include <memory>

namespace velmora::test {

struct ClientSession
{
    StandInCore core; // its record shows what the client asked of the core
    DevBackendProcess backend;
    QTemporaryDir home;
    std::unique_ptr<ClientProcess> client;
    std::unique_ptr<AutomationClient> ui;
    QString failure; // the step start() or startOnHome() stopped at

    explicit ClientSession(const QStringList &backendArguments = {})
        : backend(test::buildtree::devBackendExecutable(),
                  QStringList{QStringLiteral("--port"), QStringLiteral("18680")} + backendArguments)
    {}

    // Starts the client (again, once an earlier one has ended) and connects to its automation server.
    bool start(const QStringList &arguments = {})
    {
        using namespace std::chrono_literals;
        ui.reset();
        client.reset();
        if (!backend.isRunning())
            return fail(QStringLiteral("the development backend did not start on its port"));
        client =
            std::make_unique<ClientProcess>(test::buildtree::torvikExecutable(), home.path(),
                                            core.libraryPath(), ClientProcess::Output::Forwarded, arguments);
        ui = std::make_unique<AutomationClient>(client->socket());
        return ui->connectToServer(20s) || fail(QStringLiteral("no automation server"));
    }

    // Started, on the main form, with the first node of the subscription shown.
    bool startOnHome()
    {
        using namespace std::chrono_literals;
        return start() &&
               (ui->waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s) ||
                fail(QStringLiteral("the main form did not open"))) &&
               (ui->waitForText(QStringLiteral("香港 01"), 15s) || fail(QStringLiteral("no node shown")));
    }

private:
    bool fail(const QString &step)
    {
        failure = step;
        return false;
    }
};

} // namespace velmora::test
