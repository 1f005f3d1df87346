#pragma once
// What the clipboard tests share: a small picture as PNG bytes.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray Png(int width, int height, QRgb color = 0xFF336699)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
