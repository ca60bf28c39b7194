#pragma once
// The logic of both home screen forms: what the page shows (derived from the account and the tunnel
// holders on every change) and what each tap does. The page draws the properties and forwards taps.

#include "screens/commerce/updatedialogcontroller.h"
#include "screens/main/hometexts.h"
#include "screens/screencontroller.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace velmora {

class AuthProvider;
class VPNProvider;

class HomeController : public velmora::ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmora::HomeForms::Form form READ form WRITE setForm NOTIFY formChanged)
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(bool expired READ isExpired NOTIFY changed)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    Q_PROPERTY(velmora::HomeHues::Hue remainingHue READ remainingHue NOTIFY changed)
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    Q_PROPERTY(velmora::HomeHues::Hue buttonHue READ buttonHue NOTIFY changed)
    Q_PROPERTY(bool buttonBusy READ isButtonBusy NOTIFY changed)
    Q_PROPERTY(bool connected READ isConnected NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasNode READ hasNode NOTIFY changed)
    Q_PROPERTY(QString nodeFlag READ nodeFlag NOTIFY changed)
    Q_PROPERTY(QString nodeName READ nodeName NOTIFY changed)
    Q_PROPERTY(QString latencyText READ latencyText NOTIFY changed)
    Q_PROPERTY(velmora::HomeHues::Hue signalHue READ signalHue NOTIFY changed)
    Q_PROPERTY(int signalLevel READ signalLevel NOTIFY changed)
    Q_PROPERTY(QString signalText READ signalText NOTIFY changed)
    Q_PROPERTY(bool globalMode READ isGlobalMode NOTIFY changed)
    // While connected: the speeds, the session's total and the tunnel's health under the button.
    Q_PROPERTY(QString downloadSpeed READ downloadSpeed NOTIFY trafficChanged)
    Q_PROPERTY(QString uploadSpeed READ uploadSpeed NOTIFY trafficChanged)
    Q_PROPERTY(QString sessionTraffic READ sessionTraffic NOTIFY trafficChanged)
    Q_PROPERTY(QString healthText READ healthText NOTIFY healthChanged)
    Q_PROPERTY(bool healthProblem READ isHealthProblem NOTIFY healthChanged)
    Q_PROPERTY(velmora::UpdateDialogController *updateDialog READ updateDialog CONSTANT)
public:
    enum class Tab
    {
        Home,     // "加速" / "首页": the current page
        Plans,    // "套餐"
        Settings, // "设置"
    };
    Q_ENUM(Tab)

    explicit HomeController(QObject *parent = nullptr);

    // Replaces the 500 ms pause before the refresh's expiry dialog (tests skip it).
    void setSleep(std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep)
    {
        m_sleep = std::move(sleep);
    }

    HomeForm form() const { return m_form; }
    void setForm(HomeForm form);

    bool isSignedIn() const;
    bool isExpired() const;
    QString remainingText() const;
    HomeHue remainingHue() const;
    QString expiryLine() const;
    QString buttonLabel() const;
    HomeHue buttonHue() const;
    bool isButtonBusy() const;
    bool isConnected() const;
    QString errorMessage() const;
    bool hasNode() const;
    QString nodeFlag() const;
    QString nodeName() const;
    QString latencyText() const;
    HomeHue signalHue() const { return HomeTexts::signalHue(signalLevel()); }
    int signalLevel() const;
    QString signalText() const { return HomeTexts::signalWords(signalLevel()); }
    bool isGlobalMode() const;
    // "↓1.2 MB/s", "↑36 KB/s", "本次 12.3 MB".
    QString downloadSpeed() const;
    QString uploadSpeed() const;
    QString sessionTraffic() const;
    // "正在检测连接…", "连接正常 · 延迟 143 ms" or the cause of a failed check; empty when not connected.
    QString healthText() const;
    bool isHealthProblem() const;
    // The update dialog HomeScreen declares; the version check opens it with the offer.
    UpdateDialogController *updateDialog() { return &m_updateDialog; }

    // After the page's first frame: the first refresh (and the version check on HomeScreen).
    Q_INVOKABLE void start();
    // The remaining-time block: refreshes at most once a second.
    Q_INVOKABLE void refresh() { runRefresh(); }
    QCoro::Task<> runRefresh();
    Q_INVOKABLE void tapConnect();
    Q_INVOKABLE void tapNode();
    // `global` false is "智能模式", true is "全局模式".
    Q_INVOKABLE void tapMode(bool global) { runModeTap(global); }
    QCoro::Task<> runModeTap(bool global);
    Q_INVOKABLE void tapActivity();
    Q_INVOKABLE void tapTab(velmora::HomeController::Tab tab);
    // The system back request: the page stays and asks whether to leave. Always taken.
    Q_INVOKABLE bool handleBack();

    // Replaces the version check (tests).
    void setVersionCheck(std::function<void()> check) { m_versionCheck = std::move(check); }

    // From QML the version check opens the page's update dialog.
    void classBegin() override;

signals:
    void formChanged();
    void changed();
    void trafficChanged();
    void healthChanged();
    // The user chose to put the application in the background.
    void leaveApplicationRequested();

private:
    void rootSet() override;
    QCoro::Task<> checkExpiryDialog();
    QCoro::Task<> askExpiry(DialogSpec request);
    QCoro::Task<> askLeave();
    void onHoldersChanged();
    void openPlans();
    AuthProvider *auth() const;
    VPNProvider *vpn() const;

    UpdateDialogController m_updateDialog;
    HomeForm m_form = HomeForm::Accelerate;
    std::function<QCoro::Task<>(std::chrono::milliseconds)> m_sleep;
    std::function<void()> m_versionCheck;
    std::optional<qint64> m_lastRefreshMs; // steady start of the last refresh carried out
    bool m_expiryDialogShown = false;
    bool m_leaving = false;
    bool m_started = false;
};

} // namespace velmora
