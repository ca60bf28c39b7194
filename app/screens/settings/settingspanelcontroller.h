#pragma once
// The settings panel of the main form: the account card with its badge, the version line with the
// channel code, the panel's own dialog texts and plain notices, and a deletion without progress or
// notice.

#include "screens/settings/settingspagecontroller.h"

namespace velmora {

class SettingsPanelController : public velmora::SettingsPageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isMember READ isMember NOTIFY accountChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY accountChanged)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
public:
    explicit SettingsPanelController(QObject *parent = nullptr);

    bool isMember() const;
    // "会员用户" or "游客".
    QString badge() const;
    // "v1.1.0 (110) · 1005".
    QString versionLine() const;

    QVariantList lossPreventionRows() const override;
    // The user's invite link when the user information has one, else the public download page.
    QString shareLink() const override;

    QCoro::Task<> runDeletion() override;

protected:
    Notice copiedNotice(const QString &value) const override;
    Notice shareCopiedNotice() const override;
    std::optional<Notice> sourceSwitchedNotice(int) const override { return std::nullopt; }
};

} // namespace velmora
