#pragma once
// The application's entry point: the fixed start-up order, each step finished before the next.

#include <functional>

class QQuickView;

namespace velmora {

class AppRoot;

struct EntrySteps
{
    std::function<void()> bindUi;          // 1. the UI toolkit's binding to the engine
    std::function<void()> switchProxyOff;  // 2. system proxy off with `reg` alone (the user's own
                                           //    values written back when a crash left them remembered)
    std::function<void()> initFirebase;    // 3. Firebase core "[DEFAULT]"
    std::function<void()> restoreDomains;  // 4. API domain pool from the preferences
    std::function<void()> readBuildNumber; // 5. build number, absent when unreadable
    std::function<bool()> runRoot;         // 6. the root with its first page

    // The steps of the real application, showing the root in the given view.
    static EntrySteps standard(QQuickView &view, AppRoot &root);
};

// Runs the steps in order; returns whether the root could be created.
bool runEntrySequence(const EntrySteps &steps);

// Entry point used by the host: the standard steps for this view and root.
bool startApplication(QQuickView &view, AppRoot &root);

} // namespace velmora
