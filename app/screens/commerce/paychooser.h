#pragma once
// The payment chooser's state, opened over a plan screen: the payment platforms as chips, the payment
// type keys of the chosen platform, and the chosen key. Every change settles the choice: a key that the
// platform does not list (or none) gives way to the platform's first key.

#include "commerce/paymethod.h"
#include "screens/commerce/paymenttypes.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmora {

class PayChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a plan screen's controller")
    Q_PROPERTY(bool opened READ isOpened NOTIFY changed)
    Q_PROPERTY(bool showsIcons READ showsIcons CONSTANT)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    Q_PROPERTY(QStringList platforms READ platforms NOTIFY changed)
    Q_PROPERTY(int platformIndex READ platformIndex NOTIFY changed)
    // One map per key of the chosen platform: "key", "label", "icon" (asset path), "selected".
    Q_PROPERTY(QVariantList types READ types NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
public:
    // What the confirm button hands to the order.
    struct Choice
    {
        PayMethod method;
        QString key;
    };

    explicit PayChooser(HomeForm form, QObject *parent = nullptr);

    bool isOpened() const { return m_opened; }
    bool showsIcons() const { return m_form == HomeForm::Home; }
    // "立即支付" on the plan recharge screen, "确认支付" on the plans screen.
    QString confirmText() const;
    QStringList platforms() const;
    int platformIndex() const { return m_platformIndex; }
    QVariantList types() const;
    std::optional<QString> selectedKey() const { return m_selectedKey; }
    bool canConfirm() const { return m_opened && m_selectedKey.has_value(); }

    // Opens on the first platform with its first key.
    void open(QList<PayMethod> methods);
    // A platform chip: its first key becomes the choice.
    Q_INVOKABLE void choosePlatform(int position);
    // A type item of the current platform.
    Q_INVOKABLE void chooseType(int position);
    // "取消", or a tap beside the chooser.
    Q_INVOKABLE void cancel();
    // The confirm button: closes the chooser and gives the choice (none when no key is chosen).
    std::optional<Choice> take();

signals:
    void changed();

private:
    QStringList currentKeys() const;
    // Keeps the chosen key when the current platform lists it, else takes its first key (or none).
    void settle();

    HomeForm m_form;
    bool m_opened = false;
    QList<PayMethod> m_methods;
    int m_platformIndex = 0;
    std::optional<QString> m_selectedKey;
};

} // namespace velmora
