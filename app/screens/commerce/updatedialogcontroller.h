#pragma once
// The update dialog's logic (UpdateDialog.qml, declared on the home screen's page): opened with the
// offer the version check found, the texts it shows and what its two buttons do.

#include "commerce/updateoffer.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class AppRoot;

class UpdateDialogController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home screen's controller")
    Q_PROPERTY(bool opened READ isOpened NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY changed)
public:
    explicit UpdateDialogController(AppRoot *root = nullptr, QObject *parent = nullptr);

    void setRoot(AppRoot *root) { m_root = root; }

    bool isOpened() const { return m_opened; }
    QString description() const { return m_offer.description; }
    // "版本号: " and the version code; empty when the code is not known.
    QString versionLine() const;
    const UpdateOffer &offer() const { return m_offer; }

    // Shows `offer`.
    void open(UpdateOffer offer);
    // "稍后更新": the dialog closes; the offer is forgotten.
    Q_INVOKABLE void later();
    // "立即更新": the dialog closes, then the download address is handed to the system when it is not
    // empty and is a web address (http or https).
    Q_INVOKABLE void update();

signals:
    void changed();
    void closed();

private:
    void close();

    QPointer<AppRoot> m_root;
    UpdateOffer m_offer;
    bool m_opened = false;
};

} // namespace velmora
