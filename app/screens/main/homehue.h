#pragma once
// The named colours the home screens' tables choose from (remaining time, connect button, signal).
// The page asks the theme for the colour of a name; no RGB value lives in C++.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmora {

namespace HomeHues {
Q_NAMESPACE
QML_NAMED_ELEMENT(HomeHue)

enum class Hue
{
    Grey,
    Red,
    Orange,
    Yellow,
    Green,
    BlueGrey,
    Cyan,
    DarkOrange,
    Amber,
};
Q_ENUM_NS(Hue)
} // namespace HomeHues

using HomeHue = HomeHues::Hue;

} // namespace velmora
