#include "screens/commerce/updatedialogcontroller.h"

#include "platform/urllauncher.h"
#include "root/approot.h"

namespace velmora {

UpdateDialogController::UpdateDialogController(AppRoot *root, QObject *parent)
    : QObject(parent)
    , m_root(root)
{}

QString UpdateDialogController::versionLine() const
{
    return m_offer.versionCode.isEmpty() ? QString() : QStringLiteral("版本号: ") + m_offer.versionCode;
}

void UpdateDialogController::open(UpdateOffer offer)
{
    m_offer = std::move(offer);
    m_opened = true;
    emit changed();
}

void UpdateDialogController::close()
{
    m_opened = false;
    emit changed();
    emit closed();
}

void UpdateDialogController::later()
{
    close();
}

void UpdateDialogController::update()
{
    close();
    if (m_offer.downloadUrl.isEmpty() || !m_root)
        return;
    // Only a web address goes to the browser; anything else (a local file, an app scheme, no scheme,
    // malformed) changes nothing.
    m_root->urlLauncher().openWebAddress(QUrl(m_offer.downloadUrl.trimmed(), QUrl::TolerantMode));
}

} // namespace velmora
