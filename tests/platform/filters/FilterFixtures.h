#pragma once
// Small pictures for the filter tests, in the filters' premultiplied format.
#include <QImage>
#include <initializer_list>
#include <vector>

namespace FilterFixtures {

inline QImage Filled(int w, int h, QRgb premultiplied)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(premultiplied);
    return img;
}

// A picture from its premultiplied pixels, row by row.
inline QImage Pixels(int w, int h, const std::vector<QRgb>& px)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<QRgb*>(img.scanLine(y))[x] = px[size_t(y * w + x)];
    return img;
}

// One row of opaque greys.
inline QImage GreyRow(std::initializer_list<int> values)
{
    std::vector<QRgb> px;
    for (int v : values)
        px.push_back(qRgba(v, v, v, 255));
    return Pixels(int(px.size()), 1, px);
}

inline std::vector<int> GreysOf(const QImage& img, int y = 0)
{
    std::vector<int> v;
    for (int x = 0; x < img.width(); ++x)
        v.push_back(qRed(img.pixel(x, y)));
    return v;
}

inline std::vector<int> AlphasOf(const QImage& img, int y)
{
    std::vector<int> v;
    for (int x = 0; x < img.width(); ++x)
        v.push_back(qAlpha(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]));
    return v;
}

// A single opaque white pixel in the middle of a transparent square.
inline QImage Dot(int side)
{
    QImage img = Filled(side, side, 0);
    img.setPixel(side / 2, side / 2, 0xFFFFFFFFu);
    return img;
}

} // namespace FilterFixtures
