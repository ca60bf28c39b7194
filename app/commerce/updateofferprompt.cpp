/*
 * Backs the update dialog and raises it over a page. present() finds the page from a QML object's
 * context, creates the dialog with this prompt as a property and then ties their lifetimes
 * together: the page owns the dialog, and the dialog owns the prompt. The buttons answer through
 * closeRequested().
 */
#include "commerce/updateofferprompt.h"

#include "base/log.h"
#include "platform/urllauncher.h"
#include "root/approot.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace velmora {

namespace {
const QString DialogSource = QStringLiteral("qrc:/qt/qml/Velmora/screens/commerce/UpdateDialog.qml");
}

UpdateOfferPrompt::UpdateOfferPrompt(AppRoot *root, UpdateOffer offer, QObject *parent)
    : QObject(parent)
    , m_root(root)
    , m_offer(std::move(offer))
{}

QString UpdateOfferPrompt::versionLine() const
{
    return m_offer.versionCode.isEmpty() ? QString() : QStringLiteral("版本号: ") + m_offer.versionCode;
}

void UpdateOfferPrompt::later()
{
    emit closeRequested();
}

void UpdateOfferPrompt::update()
{
    // If the dialog closes during this emit, deleteLater() only schedules its deletion, so m_offer
    // and m_root can still be read below.
    emit closeRequested();
    if (m_offer.downloadUrl.isEmpty() || !m_root)
        return;
    // Only a web address goes to the browser; anything else (a local file, an app scheme, no scheme,
    // malformed) changes nothing.
    m_root->urlLauncher().openWebAddress(QUrl(m_offer.downloadUrl.trimmed(), QUrl::TolerantMode));
}

bool UpdateOfferPrompt::present(QObject *screen, AppRoot *root, const UpdateOffer &offer)
{
    QQmlContext *context = screen ? qmlContext(screen) : nullptr;
    // The context object has to be a visual item, because it becomes both the dialog's visual
    // parent and its owner.
    auto *page = context ? qobject_cast<QQuickItem *>(context->contextObject()) : nullptr;
    if (!page) {
        logLine(QStringLiteral("更新对话框没有所在页面"));
        return false;
    }
    QQmlComponent component(context->engine(), QUrl(DialogSource));
    auto *prompt = new UpdateOfferPrompt(root, offer);
    // Passed as initial properties, both values are in place before the dialog's bindings are
    // first evaluated.
    QObject *dialog =
        component.createWithInitialProperties({{QStringLiteral("prompt"), QVariant::fromValue(prompt)},
                                               {QStringLiteral("parent"), QVariant::fromValue(page)}},
                                              context);
    if (!dialog) {
        // The prompt has no parent until the dialog exists, so this path has to delete it itself.
        delete prompt;
        logLine(QStringLiteral("更新对话框创建失败: ") + component.errorString());
        return false;
    }
    // Goes with the page, and away once closed.
    dialog->setParent(page);
    prompt->setParent(dialog);
    // The dialog is known here only as a QObject, so its signal and its open method are looked up
    // by name at run time; renaming either in the QML type would still compile.
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    return true;
}

} // namespace velmora
