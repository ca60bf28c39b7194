#pragma once

// Plans, payment methods and orders. An order's payment address is a page of this backend,
// "/pay/<orderNo>"; opening it with GET pays the order once and credits the plan's time to the account
// that ordered it.

class BackendContext;
class QHttpServer;

void addCommerceRoutes(QHttpServer &server, BackendContext &context);
