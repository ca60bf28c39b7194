import QtQuick
import Velmora

// The brand's blue gradient, from `from` (the accent by default) to the deep blue, left to right unless
// a part turns it.
Gradient {
    id: gradient
    property color from: Theme.accent
    property color to: Theme.gradientEnd

    orientation: Gradient.Horizontal
    GradientStop {
        position: 0
        color: gradient.from
    }
    GradientStop {
        position: 1
        color: gradient.to
    }
}
