#pragma once
// Paints a document canvas into a white picture, as on screen or, with
// preview, as a render for pictures of the document (editing marks left out).
#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

#include <QImage>
#include <QPainter>

inline QImage RenderCanvasPicture(TKRVCanvas& canvas, QSize size, bool preview = false)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    TPaintContext ctx;
    ctx.Preview = preview;
    TCanvas c(&p, ctx);
    canvas.PaintTree(c);
    return img;
}
