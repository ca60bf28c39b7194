#pragma once

// A minimal PNG writer (8-bit RGB, no interlace) for the pictures the backend serves.

#include <QByteArray>
#include <functional>

struct Rgb
{
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

// Encodes a `width` × `height` picture whose pixel colours come from `pixel(x, y)`.
QByteArray encodePng(int width, int height, const std::function<Rgb(int x, int y)> &pixel);
