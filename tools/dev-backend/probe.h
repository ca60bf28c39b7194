#pragma once

// The development health-probe address: "GET /generate_204" answers an empty 204, as the public probe
// addresses do, without authentication. The client fetches it through the tunnel after a connect.

class QHttpServer;

void addProbeRoute(QHttpServer &server);
