#pragma once
// The open update dialog's logic: the texts it shows for one offer and what its two buttons do. The
// dialog (screens/commerce/UpdateDialog.qml) is raised over a page by present() and draws this object.

#include "commerce/updateoffer.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class AppRoot;

class UpdateOfferPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Raised by the version check")
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
public:
    UpdateOfferPrompt(AppRoot *root, UpdateOffer offer, QObject *parent = nullptr);

    QString description() const { return m_offer.description; }
    // "版本号: " and the version code; empty when the code is not known.
    QString versionLine() const;
    const UpdateOffer &offer() const { return m_offer; }

    // "稍后更新": the dialog closes; the offer is forgotten.
    Q_INVOKABLE void later();
    // "立即更新": the dialog closes, then the download address is handed to the system when it is not
    // empty and is a web address (http or https).
    Q_INVOKABLE void update();

    // Raises the dialog over the page that holds `screen` (a QML object of that page); the dialog lives
    // at most as long as the page. False when `screen` is not part of a loaded page.
    static bool present(QObject *screen, AppRoot *root, const UpdateOffer &offer);

signals:
    void closeRequested();

private:
    QPointer<AppRoot> m_root;
    UpdateOffer m_offer;
};

} // namespace velmora
