#pragma once

// Published content: the activity list (promotions and announcements, with pictures served from
// "/media/<name>.png") and the version check.

class BackendContext;
class QHttpServer;

void addContentRoutes(QHttpServer &server, BackendContext &context);
