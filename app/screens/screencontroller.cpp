/*
 * Takes the application root from setRoot() or, failing that, from the QML engine in classBegin(),
 * and reaches the shared services through it; navigator(), bar() and dialogs() dereference the
 * root, so they need it set first.
 */
#include "screens/screencontroller.h"

#include "root/approot.h"

#include <QQmlEngine>

namespace velmora {

ScreenController::ScreenController(QObject *parent)
    : QObject(parent)
{}

void ScreenController::setRoot(AppRoot *root)
{
    m_root = root;
    if (root)
        rootSet();
}

void ScreenController::classBegin()
{
    if (!m_root)
        setRoot(AppRoot::forEngine(qmlEngine(this)));
}

Navigator *ScreenController::navigator() const
{
    return m_root->navigator();
}

MessageBar *ScreenController::bar() const
{
    return m_root->messageBar();
}

DialogService *ScreenController::dialogs() const
{
    return m_root->dialogs();
}

} // namespace velmora
