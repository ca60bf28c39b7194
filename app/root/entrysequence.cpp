/*
 * Supplies the real actions for the six start-up steps and runs them in order on the calling
 * thread, returning the result of the last. The actions capture the view and the root by
 * reference, so both must outlive the EntrySteps object.
 */
#include "root/entrysequence.h"

#include "api/apidomainpool.h"
#include "core/firebasecore.h"
#include "core/packageinfo.h"
#include "core/startupoptions.h"
#include "root/approot.h"
#include "tunnel/systemproxy.h"

#include <QQmlEngine>
#include <QQuickView>

namespace velmora {

EntrySteps EntrySteps::standard(QQuickView &view, AppRoot &root)
{
    EntrySteps steps;
    steps.bindUi = [&view, &root] {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Has to precede setSource() in runRoot, since the page's lookups need the root on the
        // engine.
        root.attachTo(view.engine());
    };
    steps.switchProxyOff = [&root] { root.systemProxy().switchOffBlocking(); };
    steps.initFirebase = [&root] { FirebaseCore::initializeApp(root.settings().firebase); };
    steps.restoreDomains = [&root] {
        root.domainPool().restoreDomains();
        root.startupOptions().refreshEntry(); // the autostart entry follows a program that moved
    };
    steps.readBuildNumber = [&root] { root.setBuildNumber(PackageInfo::read().buildNumber); };
    steps.runRoot = [&view, &root] {
        QPointer<AppRoot> guard(&root);
        // frameSwapped fires for every frame, so the slot needs its own connection handle to
        // disconnect after the first. The handle is shared because it is assigned only after the
        // lambda has been created. Connecting before setSource() ensures that the first frame of
        // the page is not missed.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &root, [guard, connection] {
            QObject::disconnect(*connection);
            if (guard)
                guard->onFirstFrame();
        });
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/ui/Main.qml")));
        // A page with errors leaves the view in another state than Ready, which makes the whole
        // sequence return false.
        return view.status() == QQuickView::Ready && view.rootObject() != nullptr;
    };
    return steps;
}

bool runEntrySequence(const EntrySteps &steps)
{
    // Each step must be set, because calling an empty std::function throws.
    steps.bindUi();
    steps.switchProxyOff();
    steps.initFirebase();
    steps.restoreDomains();
    steps.readBuildNumber();
    return steps.runRoot();
}

bool startApplication(QQuickView &view, AppRoot &root)
{
    return runEntrySequence(EntrySteps::standard(view, root));
}

} // namespace velmora
