#pragma once

// The members of a deployment profile that the development backend serves: the addresses it answers
// for, the host-list key and the default password of guest accounts.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

struct DevProfile
{
    QUrl apiDefaultDomain;
    QList<QUrl> hostListUrls;
    QByteArray hostListKey; // UTF-8 bytes, 32 of them
    QUrl supportSiteUrl;
    QUrl privacyPolicySiteUrl;
    QUrl mainSiteUrl;
    QUrl downloadPageUrl;
    QString defaultPassword;
    QUrl customerServiceUrl;

    // Reads the profile file; on failure returns nothing and sets `error`.
    static std::optional<DevProfile> load(const QString &path, QString *error);
};
