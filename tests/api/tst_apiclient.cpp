// ApiClient against a real HTTP server on 127.0.0.1: how replies become results or errors, and the
// headers and bodies on the wire.
#include "api/httpdate.h"
#include "apiclientrig.h"
#include "logcapture.h"
#include "testbackend.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::test;

// Sends requests through ApiClient to local test servers and checks both ends: the outcome the
// caller gets and the requests the server recorded. A test registers its replies, builds a Rig
// over the servers' addresses, sets tokens or a handler if it needs them, and then calls run(),
// which waits for the end and turns a result or a raised error into one text, so both can be
// compared the same way. Servers and Rig are made anew in each test, so request counts and the
// saved domain index start out empty.
class ApiClientTest final : public QObject
{
    Q_OBJECT

private slots:
    // The last two columns follow from the outcome: the domain index is saved in the rows that end
    // in an ApiResponse, whatever its code, and the handler runs in those that end in
    // UnauthorizedException.
    void readsReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("handlerRuns");
        QTest::addColumn<bool>("indexSaved");

        QTest::newRow("code 200 as text is success")
            << 200 << QByteArray(R"({"code":"200","msg":"ok","data":{"a":1}})")
            << QStringLiteral(R"(ApiResponse(success: true, message: ok, code: 200, data: {"a":1}))") << false
            << true;
        // A readable envelope with a failure code comes back as a result with success false and
        // raises nothing; code 401 further down is treated differently.
        QTest::newRow("code 500 with msg is a failed result")
            << 200 << QByteArray(R"({"code":500,"msg":"余额不足","data":{}})")
            << QStringLiteral("ApiResponse(success: false, message: 余额不足, code: 500, data: {})") << false
            << true;
        QTest::newRow("no code") << 200 << QByteArray(R"({"msg":"x"})")
                                 << QStringLiteral(
                                        "ApiResponse(success: false, message: x, code: null, data: null)")
                                 << false << true;
        // The text has to be an integer as a whole: 20x is not read as 20 but gives a null code.
        // The missing msg becomes an empty message.
        QTest::newRow("code text that is no integer")
            << 200 << QByteArray(R"({"code":"20x"})")
            << QStringLiteral("ApiResponse(success: false, message: , code: null, data: null)") << false
            << true;
        // The first name in an error text comes from kindOf(), the second from toString(). The
        // server's msg is used when there is one; the next two rows show the defaults, which
        // differ for an envelope code and an HTTP status.
        QTest::newRow("code 401 as text")
            << 200 << QByteArray(R"({"code":"401","msg":"账号已在别处登录"})")
            << QStringLiteral("UnauthorizedException: ApiException: 账号已在别处登录 (statusCode: 401)")
            << true << false;
        QTest::newRow("code 401 without msg")
            << 200 << QByteArray(R"({"code":401})")
            << QStringLiteral("UnauthorizedException: ApiException: 登录状态已过期 (statusCode: 401)") << true
            << false;
        QTest::newRow("HTTP 401 with JSON")
            << 401 << QByteArray("{}")
            << QStringLiteral("UnauthorizedException: ApiException: 未授权，请重新登录 (statusCode: 401)")
            << true << false;
        // The body has to parse before the status counts, so a 401 page that is not JSON ends as a
        // parse error and leaves the handler uncalled.
        QTest::newRow("HTTP 401 not JSON: parse error, no handler")
            << 401 << QByteArray("<html>login</html>")
            << QStringLiteral("ResponseParseException: ApiException: 响应数据解析失败 (statusCode: null)")
            << false << false;
        QTest::newRow("HTTP 404 {}") << 404 << QByteArray("{}")
                                     << QStringLiteral(
                                            "ApiException: ApiException: 请求失败 (statusCode: 404)")
                                     << false << false;
        QTest::newRow("HTTP 403 with msg")
            << 403 << QByteArray(R"({"msg":"禁止访问"})")
            << QStringLiteral("ApiException: ApiException: 禁止访问 (statusCode: 403)") << false << false;
        QTest::newRow("HTTP 502 {}") << 502 << QByteArray("{}")
                                     << QStringLiteral(
                                            "ServerException: ApiException: 服务器错误 (statusCode: 502)")
                                     << false << false;
        QTest::newRow("empty body")
            << 200 << QByteArray()
            << QStringLiteral("ResponseParseException: ApiException: 响应数据解析失败 (statusCode: null)")
            << false << false;
        QTest::newRow("JSON array")
            << 200 << QByteArray("[]")
            << QStringLiteral("ResponseParseException: ApiException: 响应数据解析失败 (statusCode: null)")
            << false << false;
        // C3 opens a two-byte UTF-8 sequence and 28 cannot continue it. This is an ordinary
        // literal because a raw string would keep the hex escapes as text.
        QTest::newRow("malformed UTF-8 inside valid JSON")
            << 200 << QByteArray("{\"code\":200,\"msg\":\"\xC3\x28\"}")
            << QStringLiteral("ResponseParseException: ApiException: 响应数据解析失败 (statusCode: null)")
            << false << false;
        QTest::newRow("msg not a text")
            << 200 << QByteArray(R"({"code":200,"msg":7})")
            << QStringLiteral(
                   R"(ApiException: ApiException: 未知错误: the envelope's "msg" is not a text (statusCode: null))")
            << false << false;
        QTest::newRow("errors not an object")
            << 200 << QByteArray(R"({"code":200,"errors":[]})")
            << QStringLiteral(
                   R"(ApiException: ApiException: 未知错误: the envelope's "errors" is not an object (statusCode: null))")
            << false << false;
        // The shape of data is checked for a failure code too, so the caller gets this error in
        // place of a failed result with the server's msg.
        QTest::newRow("array data on an object endpoint, even in a failure envelope")
            << 200 << QByteArray(R"({"code":400,"msg":"参数错误","data":[]})")
            << QStringLiteral(
                   R"(ApiException: ApiException: 未知错误: "data" is an array, not an object (statusCode: null))")
            << false << false;
    }

    void readsReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(bool, handlerRuns);
        QFETCH(bool, indexSaved);
        TestBackend backend;
        // The client is given /probe and asks the server for /server/app/probe, so replies are
        // registered under the longer path.
        backend.setReply(kServerPath, ScriptedReply::raw(status, body, "application/json"));
        Rig rig({backend.baseUrl()});
        int handlerCalls = 0;
        rig.client.setUnauthorizedHandler([&handlerCalls] { ++handlerCalls; });
        LogCapture log;

        const auto outcome = run(rig.client.post<QJsonObject>(kPath, objectPayload));

        QCOMPARE(outcome.text(), expected);
        QCOMPARE(handlerCalls, handlerRuns ? 1 : 0);
        // The Rig was built without a saved index, so one that is present now was written by this
        // request.
        QCOMPARE(rig.savedIndex().has_value(), indexSaved);
        QCOMPARE(backend.requests().size(), 1); // a server answered: never another domain
        // Rows with an unexpected error must also log it. Skipping the 6 characters of the prefix
        // and cutting the status suffix leaves the bare reason, such as: the envelope's "msg" is
        // not a text. Other rows get -1 here and skip the check.
        const qsizetype unknown = expected.indexOf(QStringLiteral("未知错误: "));
        if (unknown >= 0) {
            const QString error =
                expected.mid(unknown + 6).chopped(QStringLiteral(" (statusCode: null)").size());
            QVERIFY2(log.contains(QStringLiteral("Unexpected error: ") + error),
                     qPrintable(log.lines().join('\n')));
        }
    }

    void sendsHeadersAndBody_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("sentBody");

        const QByteArray json = "application/json";
        // The charset is expected just where a body is sent; GET and DELETE drop theirs and so get
        // the plain type.
        const QByteArray jsonUtf8 = "application/json; charset=utf-8";
        const QByteArray ordered = R"({"userName":"小明","password":"d1g35t","deviceType":"","n":3})";
        QTest::newRow("POST with body and token")
            << "POST" << std::optional(kToken) << true << jsonUtf8 << ordered;
        QTest::newRow("POST without body, no token")
            << "POST" << std::optional<QString>() << false << json << QByteArray();
        QTest::newRow("PUT with body") << "PUT" << std::optional(kToken) << true << jsonUtf8 << ordered;
        QTest::newRow("GET never sends the body")
            << "GET" << std::optional(kToken) << true << json << QByteArray();
        QTest::newRow("DELETE never sends the body")
            << "DELETE" << std::optional<QString>() << true << json << QByteArray();
        // An empty token is still a token: the Authorization header is sent, whereas without a
        // token there is none.
        QTest::newRow("empty token still sent")
            << "GET" << std::optional(QString()) << false << json << QByteArray();
    }

    void sendsHeadersAndBody()
    {
        QFETCH(QString, method);
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, withBody);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, sentBody);
        TestBackend backend;
        backend.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}));
        Rig rig({backend.baseUrl()});
        if (token)
            rig.client.setTokens(*token, QStringLiteral("refresh-unused"));
        // Built out of alphabetical order on purpose: the wire keeps insertion order.
        RequestBody body = RequestBody::object();
        body["userName"] = QStringLiteral("小明").toStdString();
        body["password"] = "d1g35t";
        body["deviceType"] = "";
        body["n"] = 3;
        LogCapture log;

        // The body is handed over for GET and DELETE as well, since leaving it out is the client's
        // job.
        const auto outcome = run(
            rig.client.request<QJsonValue>(method, kPath, {}, withBody ? std::optional(body) : std::nullopt));

        QVERIFY2(outcome.response && outcome.response->success, qPrintable(outcome.text()));
        QCOMPARE(backend.requests().size(), 1);
        const RecordedRequest sent = backend.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, kServerPath);
        QCOMPARE(sent.header("Content-Type"), contentType);
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.body, sentBody);
        QCOMPARE(sent.hasHeader("Authorization"), token.has_value());
        // With an empty token the value is "Bearer " and its trailing blank may not survive the
        // trip, so both sides are trimmed.
        if (token)
            QCOMPARE(sent.header("Authorization").trimmed(), ("Bearer " + token->toUtf8()).trimmed());
        QVERIFY(!log.anyLineContains(kToken));
    }

    void clearedTokenIsNotSent()
    {
        TestBackend backend;
        backend.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}));
        Rig rig({backend.baseUrl()});
        rig.client.setTokens(kToken, QString());
        rig.client.clearToken();

        QVERIFY(run(rig.client.post(kPath)).response);
        QVERIFY(!backend.requests().first().hasHeader("Authorization"));
    }

    // The bearer token never leaves the API domain: a redirect to another origin is refused, one on
    // the same origin is followed.
    void redirectsKeepTheTokenAtHome()
    {
        TestBackend home;
        TestBackend elsewhere;
        // This server would answer with success, so a followed redirect would show up as a result
        // as well as a request here.
        elsewhere.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}));
        home.setReply(kServerPath, ScriptedReply::redirect((elsewhere.baseUrl() + kServerPath).toUtf8()));
        home.setReply(QStringLiteral("/server/app/moved"), ScriptedReply::redirect(kServerPath.toUtf8()));
        Rig rig({home.baseUrl()});
        rig.client.setTokens(kToken, QString());
        LogCapture log;

        const auto outcome = run(rig.client.post<QJsonObject>(kPath, objectPayload));
        QVERIFY2(outcome.text().startsWith(QStringLiteral("ApiException: ApiException: 未知错误: ")),
                 qPrintable(outcome.text()));
        QVERIFY(elsewhere.requests().isEmpty());
        QCOMPARE(home.requests().size(), 1);

        // Same origin: followed, with the token.
        home.clearRequests();
        // Replaces the redirect to the other server, which /moved would otherwise run into after
        // its first hop.
        home.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200},
                                                        {QStringLiteral("data"), QJsonObject()}}));
        QVERIFY(run(rig.client.post<QJsonObject>(QStringLiteral("/moved"), objectPayload)).response);
        // (Qt may send the first request twice when the kept-alive connection closes under it.)
        const QList<RecordedRequest> followed = home.requests();
        // Because of such a repeat the count is a minimum, and the first and last requests are
        // compared rather than fixed positions.
        QVERIFY(followed.size() >= 2);
        QCOMPARE(followed.first().path, QStringLiteral("/server/app/moved"));
        QCOMPARE(followed.last().path, kServerPath);
        QCOMPARE(followed.last().header("Authorization"), "Bearer " + kToken.toUtf8());
        QVERIFY(!log.anyLineContains(kToken));
    }

    // A reply past 1 MB is cut off while it downloads and reported as an unexpected error, with no
    // failover to another domain.
    void anOversizedReplyIsAbortedAsAnUnexpectedError()
    {
        TestBackend big;
        TestBackend next;
        // 2097152 padding bytes, twice the limit, inside valid JSON with code 200, so size is the
        // one thing left to refuse.
        const QByteArray body =
            "{\"code\":200,\"data\":{\"pad\":\"" + QByteArray(qsizetype{2} * 1024 * 1024, 'x') + "\"}}";
        big.setReply(kServerPath, ScriptedReply::raw(200, body, "application/json"));
        next.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}));
        Rig rig({big.baseUrl(), next.baseUrl()});

        const auto outcome = run(rig.client.post<QJsonObject>(kPath, objectPayload));
        QCOMPARE(outcome.text(),
                 QStringLiteral("ApiException: ApiException: 未知错误: reply larger than 1048576 "
                                "bytes (statusCode: null)"));
        QVERIFY(next.requests().isEmpty());
    }

    // Every API reply's Date tells how far the backend's clock is from ours; the last one counts, an
    // error reply's too, and a reply without a readable Date leaves what was known.
    void theBackendsClockIsKeptFromItsReplies()
    {
        TestBackend backend;
        backend.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}));
        Rig rig({backend.baseUrl()});
        QVERIFY(!rig.client.clockOffsetMs());

        backend.setClockOffset(-600000);
        run(rig.client.post<QJsonValue>(kPath));
        QVERIFY(rig.client.clockOffsetMs());
        // -600000 ms is ten minutes behind. A Date header counts whole seconds and the reply takes
        // time to arrive, so the offset may miss by up to two seconds.
        QVERIFY2(std::llabs(*rig.client.clockOffsetMs() + 600000) < 2000,
                 qPrintable(QString::number(*rig.client.clockOffsetMs())));

        backend.setClockOffset(120000);
        // An envelope code of 500 gives a failed result, yet the Date of that reply still replaces
        // the offset kept before.
        backend.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 500}}));
        run(rig.client.post<QJsonValue>(kPath));
        QVERIFY(std::llabs(*rig.client.clockOffsetMs() - 120000) < 2000);

        QCOMPARE(parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"),
                 std::optional(QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC)));
        // The asctime form has a blank-padded day and no zone; it is read as UTC and gives the
        // same moment as the form above.
        QCOMPARE(parseHttpDate("Sun Nov  6 08:49:37 1994"),
                 std::optional(QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC)));
        QVERIFY(!parseHttpDate("yesterday"));
        QVERIFY(!parseHttpDate(""));
    }

    void unsupportedMethodTriesNoDomain()
    {
        TestBackend backend;
        Rig rig({backend.baseUrl()});
        LogCapture log;

        // The method is refused before a domain is tried, so no reply is registered and no index
        // is saved. Unlike the unexpected errors above, nothing is logged.
        const auto outcome = run(rig.client.request<QJsonValue>(QStringLiteral("PATCH"), kPath));

        QCOMPARE(
            outcome.text(),
            QStringLiteral("ApiException: ApiException: Unsupported HTTP method: PATCH (statusCode: null)"));
        QVERIFY(backend.requests().isEmpty());
        QVERIFY(log.lines().isEmpty());
        QVERIFY(!rig.savedIndex());
    }

    void clientDroppedMidRequestStopsThere()
    {
        TestBackend live;
        live.setReply(kServerPath, ScriptedReply::json({{QStringLiteral("code"), 200}}));
        // The first domain refuses connections, so a client that lived on would fail over to the
        // second.
        Rig rig({TestBackend::closedBaseUrl(), live.baseUrl()});
        // A separate client on the rig's pool, so it can be destroyed while the pool stays.
        auto client = std::make_unique<ApiClient>(rig.pool);

        // A QCoro task starts running when it is called, so the request is already under way here,
        // and capture() takes ownership of it.
        auto request = capture(client->post(kPath));
        // Has to come before waitFor(), which runs the event loop and would let the failed
        // connection reach a living client.
        client.reset();
        const auto outcome = QCoro::waitFor(std::move(request));

        QCOMPARE(
            outcome.text(),
            QStringLiteral(
                "ApiException: ApiException: 未知错误: the API client was destroyed (statusCode: null)"));
        QVERIFY(live.requests().isEmpty()); // no failover from a dead client
    }
};

// The application object created here provides the event loop that the network requests and
// waitFor() run on.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "tst_apiclient.moc"
