#pragma once
// The account-binding dialog's logic, on the plan page of either home form (the plan recharge screen's
// account card, the plans screen's header chip): fresh texts on every opening, the "bind" code request
// with its countdown, the binding with the trimmed password's digest, and the remembered credentials
// after a successful binding. The dialog draws the properties and forwards taps.

#include "screens/account/codeformcontroller.h"
#include "screens/main/homeform.h"

#include <QCoroTask>

namespace velmora {

class BindAccountController : public velmora::CodeFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmora::HomeForms::Form form READ form WRITE setForm NOTIFY changed)
    Q_PROPERTY(bool opened READ isOpened NOTIFY changed)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool binding READ isBinding NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(bool sendSpinner READ showsSendSpinner NOTIFY changed)
public:
    explicit BindAccountController(QObject *parent = nullptr);

    // HomeForm::Home: "绑定账号" on the account card of the plan recharge screen, every outcome is
    // reported. HomeForm::Accelerate: the chip in the plans screen's header, quieter, only the essentials.
    HomeForm form() const { return m_form; }
    void setForm(HomeForm form);

    bool isOpened() const { return m_opened; }
    QString account() const { return m_account; }
    void setAccount(const QString &text) { setText(m_account, text); }
    QString password() const { return m_password; }
    void setPassword(const QString &text) { setText(m_password, text); }
    QString code() const { return m_code; }
    void setCode(const QString &text) { setText(m_code, text); }
    bool isBinding() const { return m_binding; }
    QString accountLabel() const;
    QString confirmText() const;
    // Only the card form turns its send button into a spinner while the code is requested.
    bool showsSendSpinner() const { return isCard() && m_sendingCode; }

    // Opens the dialog with empty texts, cleared flags and no countdown.
    Q_INVOKABLE void open();
    // "取消" (refused while binding): stops the countdown and closes the dialog.
    Q_INVOKABLE void cancel();
    // The dialog was closed some other way (a tap beside it): the countdown stops with it.
    Q_INVOKABLE void dismissed();
    // The send button: checks the trimmed account and asks for a "bind" code.
    Q_INVOKABLE void sendCode() { runSendCode(); }
    QCoro::Task<> runSendCode();
    // "确认绑定" / "确认": binds with the three trimmed texts; the dialog closes whatever the outcome.
    Q_INVOKABLE void confirm() { runConfirm(); }
    QCoro::Task<> runConfirm();

protected:
    QString readyFace() const override;

private:
    void setText(QString &field, const QString &text);
    void close();
    bool isCard() const { return m_form == HomeForm::Home; }

    HomeForm m_form = HomeForm::Home;
    bool m_opened = false;
    QString m_account;
    QString m_password;
    QString m_code;
    bool m_binding = false;
    quint64 m_opening = 0; // counts openings and closings; a code answer from an earlier one is dropped
};

} // namespace velmora
