#pragma once
// The activity centre's logic: the tab selector ("活动" promotions, "公告" announcements), one item list
// per tab, the shared loading flag, what a tap on a card does, and the details sheet with its link
// button. The page draws the properties and forwards taps.

#include "api/attempt.h"
#include "commerce/activity.h"
#include "screens/commerce/activitytabmodel.h"
#include "screens/screencontroller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmora {

class AppRoot;

class ActivityCenterController : public velmora::ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(velmora::ActivityTabModel *promotions READ promotions CONSTANT)
    Q_PROPERTY(velmora::ActivityTabModel *announcements READ announcements CONSTANT)
    Q_PROPERTY(bool detailsOpen READ isDetailsOpen NOTIFY detailsChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailsChanged)
    Q_PROPERTY(QString detailContent READ detailContent NOTIFY detailsChanged)
    Q_PROPERTY(QString detailTime READ detailTime NOTIFY detailsChanged)
    Q_PROPERTY(QString detailImageUrl READ detailImageUrl NOTIFY detailsChanged)
    Q_PROPERTY(QString linkButtonText READ linkButtonText NOTIFY detailsChanged)
public:
    static constexpr int kPromotionsTab = 0;
    static constexpr int kAnnouncementsTab = 1;

    explicit ActivityCenterController(QObject *parent = nullptr);

    int currentTab() const { return m_currentTab; }
    // True while any load runs: the flag is shared by both tabs.
    bool isLoading() const { return m_loads > 0; }
    ActivityTabModel *promotions() { return &m_promotions; }
    ActivityTabModel *announcements() { return &m_announcements; }
    // The list of tab 0 or 1; nullptr for any other position.
    ActivityTabModel *tab(int position);

    bool isDetailsOpen() const { return m_details.has_value(); }
    QString detailTitle() const { return m_details ? m_details->title : QString(); }
    QString detailContent() const { return m_details ? m_details->content : QString(); }
    QString detailTime() const { return m_details ? m_details->createTime : QString(); }
    QString detailImageUrl() const;
    // "打开链接" (browser jump) or "打开应用" (any other kind); empty when the item has no link.
    QString linkButtonText() const;

    // The tab selector settled on `position`: another tab is selected and loaded, every time.
    Q_INVOKABLE void selectTab(int position);
    // The page's creation, the pull on the list and "刷新": loads the current tab.
    Q_INVOKABLE void reload() { load(); }
    // The list of the current tab, awaitable; stored for the tab that was current when it started.
    QCoro::Task<> load();

    // A tap on the card at `row` of tab `position`: a browser jump with a link opens it at once,
    // anything else opens the details sheet.
    Q_INVOKABLE void tapItem(int position, int row);
    // The sheet's link button: closes the sheet, then opens the link of a browser jump.
    Q_INVOKABLE void pressDetailsLink();
    // "关闭", a tap beside the sheet or Escape.
    Q_INVOKABLE void closeDetails();

signals:
    void currentTabChanged();
    void loadingChanged();
    void detailsChanged();

private:
    void setLoads(int loads);
    // Puts a successful list into the tab at `position`; the failure to show, if any.
    std::optional<Failure> takeList(int position, const Attempt<ApiResponse<QJsonArray>> &listed);

    int m_currentTab = kPromotionsTab;
    int m_loads = 0;
    ActivityTabModel m_promotions;
    ActivityTabModel m_announcements;
    std::optional<Activity> m_details;
};

} // namespace velmora
