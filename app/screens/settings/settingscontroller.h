#pragma once
// The settings page of the home form: the error section while the tunnel is in error, the account and
// version rows, the "当前: " source subtitle, its dialogs' texts and green or red notices, and the
// deletion with a progress dialog.

#include "screens/settings/settingspagecontroller.h"

namespace velmora {

class SettingsController : public velmora::SettingsPageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsError READ showsError NOTIFY tunnelChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY tunnelChanged)
    Q_PROPERTY(QString currentSource READ currentSource NOTIFY sourcesChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString downloadPageUrl READ shareLink CONSTANT)
public:
    explicit SettingsController(QObject *parent = nullptr);

    // The error section exists only while the tunnel is in its error state.
    bool showsError() const;
    QString errorMessage() const;
    // "当前: " + the masked current domain.
    QString currentSource() const;
    // "1.1.0 (110)".
    QString versionText() const;

    QVariantList lossPreventionRows() const override;
    QString shareLink() const override;

    // "清除错误": the tunnel leaves its error state and "错误已清除" is shown.
    Q_INVOKABLE void clearError();

    QCoro::Task<> runDeletion() override;

signals:
    void tunnelChanged();

protected:
    Notice copiedNotice(const QString &value) const override;
    Notice shareCopiedNotice() const override;
    std::optional<Notice> sourceSwitchedNotice(int position) const override;
    void observe() override;
};

} // namespace velmora
