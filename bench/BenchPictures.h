#pragma once
// A screenshot-like picture for the picture benchmarks: stripes and a
// pattern that neither compress to nothing nor blur to one colour, as PNG.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray StripedPicturePng(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb((x / 7) % 256, (y / 5) % 256, ((x ^ y) & 0x3F) + 100);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "png");
    return buffer.data();
}
