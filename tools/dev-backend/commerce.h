#pragma once

// Plans, payment methods and orders. An order's payment address is a page of this backend,
// "/pay/<orderNo>"; opening it with GET pays the order once and credits the plan's time to the account
// that ordered it.
//
// Between them the plans and payment methods take every path of the client's plan screens: both plan
// types, every kind of bonus, prices written as numbers and as text, a plan without a type, payment
// type lists with an empty piece, a key with a leading blank, a platform without any key, and keys on
// the "开发测试" platform whose orders fail in each way the client knows: "refuse" (a refusal), "no_address"
// (no payment address), "app_scheme" (an address the browser may not open), "bad_address" (an address
// that does not parse) and "server_error" (HTTP 500).
//
// What the lists hold can be switched while the backend runs, for the list-load paths:
//   POST /dev/catalogue/<name>   with <name> one of
//     standard            the lists above (the start-up state)
//     empty               no plans
//     broken-plans        one plan whose price is not an integer (the client's load fails)
//     broken-pay-methods  one payment method whose title is not a text (the client's load fails)
//     refused             both lists answer with a failure envelope
//     no-pay-methods      no payment methods
//     odd-ids             a plan and a payment method whose ids are not integers

class BackendContext;
class QHttpServer;

void addCommerceRoutes(QHttpServer &server, BackendContext &context);
