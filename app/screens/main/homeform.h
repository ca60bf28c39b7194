#pragma once
// The home screen's two forms. The pages each form opens (its plan page and the binding dialog there,
// its settings page) differ with it, so they take the same value.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmora {

namespace HomeForms {
Q_NAMESPACE
QML_NAMED_ELEMENT(HomeForm)

enum class Form
{
    Accelerate, // AccelerateHomeScreen, the main form: bar "加速", "套餐", "设置"; PlansScreen
    Home,       // HomeScreen: bar "首页", "套餐", "设置"; PlanRechargeScreen
};
Q_ENUM_NS(Form)
} // namespace HomeForms

using HomeForm = HomeForms::Form;

} // namespace velmora
