#pragma once

// Account endpoints: guest registration, login, e-mail registration and codes, password reset,
// binding, account deletion, user information and heartbeat.

class BackendContext;
class QHttpServer;

void addAccountRoutes(QHttpServer &server, BackendContext &context);
