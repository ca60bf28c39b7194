/*
 * Tracks which platform and payment type are chosen while the chooser is open. Opening or changing
 * platform clears the key and lets settle() pick the platform's first one; take() then closes the
 * chooser and hands over the pair. A set key therefore always belongs to the platform at
 * m_platformIndex.
 */
#include "screens/commerce/paychooser.h"

#include <QVariantMap>

namespace velmora {

PayChooser::PayChooser(HomeForm form, QObject *parent)
    : QObject(parent)
    , m_form(form)
{}

QString PayChooser::confirmText() const
{
    return m_form == HomeForm::Home ? QStringLiteral("立即支付") : QStringLiteral("确认支付");
}

QStringList PayChooser::platforms() const
{
    QStringList titles;
    for (const PayMethod &method : m_methods)
        titles.append(method.payTitle);
    return titles;
}

QStringList PayChooser::currentKeys() const
{
    // With no methods the index is still 0, which fails the upper bound and gives no keys.
    if (m_platformIndex < 0 || m_platformIndex >= m_methods.size())
        return {};
    return m_methods.at(m_platformIndex).typeKeys();
}

QVariantList PayChooser::types() const
{
    QVariantList items;
    const QStringList keys = currentKeys();
    for (const QString &key : keys) {
        items.append(QVariantMap{
            {QStringLiteral("key"), key},
            {QStringLiteral("label"), PaymentTypes::label(key, m_form)},
            {QStringLiteral("icon"), PaymentTypes::icon(key)},
            {QStringLiteral("selected"), m_selectedKey == key},
        });
    }
    return items;
}

void PayChooser::settle()
{
    const QStringList keys = currentKeys();
    // With keys "a" and "b", a chosen "b" stays, while "c" or no choice becomes "a". Without keys
    // the choice is empty and canConfirm() is false.
    if (!m_selectedKey || !keys.contains(*m_selectedKey))
        m_selectedKey = keys.isEmpty() ? std::nullopt : std::optional<QString>(keys.first());
}

void PayChooser::open(QList<PayMethod> methods)
{
    m_methods = std::move(methods);
    m_platformIndex = 0;
    m_selectedKey.reset();
    m_opened = true;
    settle();
    emit changed();
}

void PayChooser::choosePlatform(int position)
{
    if (!m_opened || position < 0 || position >= m_methods.size())
        return;
    m_platformIndex = position;
    // Cleared even if the new platform lists the same key, so switching always starts at its first
    // type.
    m_selectedKey.reset();
    settle();
    emit changed();
}

void PayChooser::chooseType(int position)
{
    const QStringList keys = currentKeys();
    if (!m_opened || position < 0 || position >= keys.size())
        return;
    m_selectedKey = keys.at(position);
    emit changed();
}

void PayChooser::cancel()
{
    if (!m_opened)
        return;
    m_opened = false;
    emit changed();
}

std::optional<PayChooser::Choice> PayChooser::take()
{
    if (!m_opened)
        return std::nullopt;
    std::optional<Choice> choice;
    // Indexing is in range here, because settle() and chooseType() set a key only from a listed
    // method.
    if (m_selectedKey)
        choice = Choice{m_methods.at(m_platformIndex), *m_selectedKey};
    // Closing makes a second take() return nothing, so one opening yields at most one choice.
    m_opened = false;
    emit changed();
    return choice;
}

} // namespace velmora
