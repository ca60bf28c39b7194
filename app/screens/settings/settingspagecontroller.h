#pragma once
// What the two settings pages have in common: the account name, the version, the page's own dialogs
// (loss prevention, sharing, source choice) with their copy buttons, the source switch, the web pages
// and the sign-out and deletion confirmations. Each page supplies its texts, notices and deletion.

#include "core/packageinfo.h"
#include "screens/screencontroller.h"
#include "ui/messagebar.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmora {

class AppRoot;

class SettingsPageController : public velmora::ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use SettingsController or SettingsPanelController")
    Q_PROPERTY(Dialog dialog READ dialog NOTIFY dialogChanged)
    Q_PROPERTY(QVariantList sources READ sources NOTIFY sourcesChanged)
    Q_PROPERTY(QString accountName READ accountName NOTIFY accountChanged)
    Q_PROPERTY(QVariantList lossPreventionRows READ lossPreventionRows NOTIFY accountChanged)
    Q_PROPERTY(QString shareLink READ shareLink NOTIFY accountChanged)
    Q_PROPERTY(bool autostart READ autostart NOTIFY startupOptionsChanged)
    Q_PROPERTY(bool autoConnect READ autoConnect NOTIFY startupOptionsChanged)
public:
    // The page's own dialog that is open; the confirmations go through the root's dialog service.
    enum class Dialog
    {
        None,
        LossPrevention, // the addresses to keep, each with a copy button
        Share,          // the link to pass on
        Source,         // one row per API domain, the current one marked
    };
    Q_ENUM(Dialog)

    // A message bar: its text, colour and seconds.
    struct Notice
    {
        QString text;
        MessageBar::Tone tone = MessageBar::Tone::Default;
        double seconds = 4;
    };

    ~SettingsPageController() override;

    // The package information the version texts and the customer-service page show; read from the
    // application by default.
    void setPackageInfo(PackageInfo package);

    Dialog dialog() const { return m_dialog; }
    // Each source as {number (1-based), label (the masked domain), current}.
    QVariantList sources() const;
    // "未登录" when nobody is signed in.
    QString accountName() const;
    // Each row as {label, value}.
    virtual QVariantList lossPreventionRows() const = 0;
    virtual QString shareLink() const = 0;
    // The two start-up switches ("开机启动", "启动后自动连接").
    bool autostart() const;
    bool autoConnect() const;

    Q_INVOKABLE void openLossPrevention() { setDialog(Dialog::LossPrevention); }
    Q_INVOKABLE void openShare() { setDialog(Dialog::Share); }
    Q_INVOKABLE void openSources() { setDialog(Dialog::Source); }
    Q_INVOKABLE void closeDialog() { setDialog(Dialog::None); }
    // A loss-prevention row's copy button.
    Q_INVOKABLE void copy(const QString &value);
    // The share dialog's "复制链接": copies, closes the dialog and confirms.
    Q_INVOKABLE void copyShareLink();
    // A tap on the source row at `position` (0-based).
    Q_INVOKABLE void chooseSource(int position) { runSourceSwitch(position); }
    Q_INVOKABLE void openCustomerService();
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void openPrivacyPolicy();
    Q_INVOKABLE void askSignOut() { runSignOut(); }
    // The switches: a refused autostart entry shows a red notice and the switch falls back.
    Q_INVOKABLE void setAutostart(bool on);
    Q_INVOKABLE void setAutoConnect(bool on);
    Q_INVOKABLE void askDeleteAccount() { runDeletion(); }

    // The same steps, awaitable by tests.
    QCoro::Task<> runSourceSwitch(int position);
    QCoro::Task<> runSignOut();
    virtual QCoro::Task<> runDeletion() = 0;

signals:
    void dialogChanged();
    void sourcesChanged();
    void accountChanged();
    void startupOptionsChanged();

protected:
    explicit SettingsPageController(QObject *parent = nullptr);

    const PackageInfo &package() const { return m_package; }
    void show(const Notice &notice);

    virtual Notice copiedNotice(const QString &value) const = 0;
    virtual Notice shareCopiedNotice() const = 0;
    // Shown after a source switch while the dialog stays open; none on the panel.
    virtual std::optional<Notice> sourceSwitchedNotice(int position) const = 0;
    // Called when the root is set, for what a page observes besides the account.
    virtual void observe() {}

private:
    void rootSet() override;
    void setDialog(Dialog dialog);
    bool dialogStillShown(Dialog dialog, int serial) const
    {
        return m_dialog == dialog && m_dialogSerial == serial;
    }

    PackageInfo m_package = PackageInfo::read();
    Dialog m_dialog = Dialog::None;
    int m_dialogSerial = 0; // counts openings, so a dialog closed and opened again is another one
};

} // namespace velmora
