#pragma once
// Encoded pictures made on the fly for the file tests.
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QImage>

// A PNG of w x h pixels in one colour.
inline QByteArray Png(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, QStringLiteral("png"));
    return buffer.data();
}
