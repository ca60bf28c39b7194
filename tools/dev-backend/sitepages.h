#pragma once

// The web site of the development deployment: index, download page, service terms and privacy policy
// at the paths of the profile's site addresses, and a stand-in for the customer-service chat script.

class BackendContext;
class QHttpServer;

void addSitePages(QHttpServer &server, const BackendContext &context);
