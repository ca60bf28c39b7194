/*
 * Paints the tray icon in code: coloursOf() picks a gradient for the look, draw() paints the badge
 * and its bolt at one pixel size, and forLook() gathers the sizes into a single QIcon.
 */
#include "tray/trayicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmora::TrayIcon {

namespace {

struct Colours
{
    QColor top;
    QColor bottom;
};

Colours coloursOf(TrayMenu::Look look)
{
    switch (look) {
    case TrayMenu::Look::On:
        return {QColor(0x22, 0xC5, 0x5E), QColor(0x15, 0x80, 0x3D)};
    case TrayMenu::Look::Busy:
        return {QColor(0x22, 0xD3, 0xEE), QColor(0x0E, 0xA5, 0xE9)};
    case TrayMenu::Look::Failed:
        return {QColor(0xEF, 0x44, 0x44), QColor(0xB9, 0x1C, 0x1C)};
    case TrayMenu::Look::Off:
        break;
    }
    // Reached by Off through its break, and by a value outside the enumeration, so there is a
    // colour pair in either case.
    return {QColor(0x64, 0x74, 0x8B), QColor(0x33, 0x41, 0x55)};
}

QPixmap draw(int size, const Colours &colours)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel on each side: at size 16 the square runs from 0.5 to 15.5.
    const QRectF square(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient fill(square.topLeft(), square.bottomLeft());
    fill.setColorAt(0, colours.top);
    fill.setColorAt(1, colours.bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(square, size * 0.24, size * 0.24);

    // The bolt of the brand badge, on the same proportions.
    const double w = size * 0.46;
    const double h = size * 0.6;
    const QPointF origin((size - w) / 2, (size - h) / 2);
    // Fractions of the bolt's own w by h box, which origin centres in the icon. At size 20 the box
    // is 9.2 by 12 with its origin at (5.4, 4), so the upper tip (0.62, 0) lands at about (11.1,
    // 4) and the lower tip (0.36, 1) at about (8.7, 16).
    const QPointF points[] = {{0.62, 0}, {0.05, 0.58}, {0.45, 0.58}, {0.36, 1}, {0.95, 0.40}, {0.55, 0.40}};
    QPainterPath bolt;
    bolt.moveTo(origin + QPointF(points[0].x() * w, points[0].y() * h));
    for (const QPointF &point : points)
        bolt.lineTo(origin + QPointF(point.x() * w, point.y() * h));
    bolt.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(bolt);
    return pixmap;
}

} // namespace

QIcon forLook(TrayMenu::Look look)
{
    const Colours colours = coloursOf(look);
    QIcon icon;
    // Each size is drawn afresh, not scaled from one picture, so edges are smoothed for their own
    // pixel grid.
    for (const int size : {16, 20, 24, 32, 40, 48, 64})
        icon.addPixmap(draw(size, colours));
    return icon;
}

} // namespace velmora::TrayIcon
