/*
 * Takes over another object's attributes through the base copy and, if that object is a custom
 * shape, derives a clip outline from it, scaled to nothing but this picture's own size or taken
 * from the path as it is.
 */
#include "model/KRVImage.h"

#include "model/KRVCustomShape.h"

void TKRVImage::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    TKRVCustomImage::CopyFrom(source, attributes);
    auto* shape = dynamic_cast<TKRVCustomShape*>(source);
    if (!(attributes & CopyShape) || !shape)
        return;
    BeginUpdate();
    const float w = Width(), h = Height();
    TPathData outline;
    if (auto* rect = dynamic_cast<TRectangle*>(shape->Shape())) {
        if (rect->XRadius() > 0) {
            // A 200 x 100 picture gets radii of 10, whatever the source's own radius.
            const float r = std::min(w, h) / 10;
            outline.AddRectangle(QRectF(0, 0, w, h), r, r, AllCorners, TCornerType::Round);
        }
    } else if (dynamic_cast<TEllipse*>(shape->Shape())) {
        outline.AddEllipse(QRectF(0, 0, w, h));
    } else if (auto* path = dynamic_cast<TPath*>(shape->Shape())) {
        outline.Assign(path->Data());
        TrimLeadingMoveTo(outline);
    }
    SetImageClipShape(&outline);
    RebuildBitmap();
    EndUpdate();
    Changed(this);
    Repaint();
}
