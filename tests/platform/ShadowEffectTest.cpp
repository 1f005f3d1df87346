// The shadow effect draws its content into memory it keeps between shadows;
// a shadow drawn inside another's content must not draw into the same memory.
#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/Effect.h"
#include "platform/filters/Shadow.h"

#include <QPainter>
#include <cmath>
#include <utility>
#include <gtest/gtest.h>

namespace {

class TBlock : public TControl {
public:
    using TControl::TControl;
    TAlphaColor color = 0xFF2060C0;

protected:
    void Paint(TCanvas& c) override
    {
        c.Fill().SetKind(TBrushKind::Solid);
        c.Fill().SetColor(color);
        c.FillRect(LocalRect(), 6, 6, AllCorners, AbsoluteOpacity());
    }
};

// A block placed in parent with a shadow of this softness.
std::pair<TBlock*, TShadowEffect*> ShadowedBlock(TControl* parent, const QRectF& bounds, float softness)
{
    auto* block = new TBlock;
    block->SetParent(parent);
    block->SetBounds(float(bounds.x()), float(bounds.y()), float(bounds.width()), float(bounds.height()));
    auto* shadow = new TShadowEffect;
    shadow->SetParent(block);
    shadow->SetDistance(6);
    shadow->SetSoftness(softness);
    shadow->SetOpacity(0.7f);
    return {block, shadow};
}

// The shadow of `control` made on its own: its content painted into a
// picture of its own, then RenderShadow.
QImage ShadowAlone(TControl& control, const TShadowEffect& shadow, double scale = 1)
{
    const QRectF area = shadow.GetRect(control.LocalRect());
    QImage content(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)),
                   QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    {
        QPainter painter(&content);
        painter.setRenderHint(QPainter::Antialiasing);
        TCanvas canvas(&painter);
        canvas.SetMatrix(QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(scale, scale));
        control.PaintTo(canvas);
    }
    return Filters::RenderShadow(content, shadow.ShadowColor(), shadow.Opacity(), float(shadow.Softness() * scale));
}

} // namespace

TEST(ShadowEffect, NestedShadowsKeepTheirOwnContent)
{
    // A block with a shadow holding a smaller block with a shadow of its own,
    // and a second shadowed block beside it; drawn twice in a row with new
    // content, so that the kept memory is reused.
    TControl root;
    root.SetSize(300, 200);
    const auto [outer, outerShadow] = ShadowedBlock(&root, QRectF(20, 20, 160, 120), 0.6f);
    // Reaching out of the outer block.
    const auto [inner, innerShadow] = ShadowedBlock(outer, QRectF(100, 70, 90, 60), 0.3f);
    inner->color = 0xFFC04020;
    const auto [beside, besideShadow] = ShadowedBlock(&root, QRectF(210, 40, 60, 120), 0.6f);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QImage picture(300, 200, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            TCanvas canvas(&painter);
            root.PaintTree(canvas);
        }
        EXPECT_EQ(outerShadow->CachedShadow(), ShadowAlone(*outer, *outerShadow));
        EXPECT_EQ(innerShadow->CachedShadow(), ShadowAlone(*inner, *innerShadow));
        EXPECT_EQ(besideShadow->CachedShadow(), ShadowAlone(*beside, *besideShadow));
        outer->SetSize(150, 110);
        beside->SetSize(70, 100);
    }
}

TEST(ShadowEffect, SetOnWholePixelsAsTheResampledShadowWas)
{
    // A shadowed block at a fraction of a pixel, drawn moved only (the
    // shadow set on the nearest whole pixel, as the painter put the picture
    // before: the same pixels), moved and scaled by 2, and turned (made as it
    // lands on the device instead of resampled there: within a few levels).
    struct TCase {
        double scale;
        double angle;
        int tolerance;
    } cases[] = {{1, 0, 0}, {2, 0, 2}, {1, 25, 3}, {2, -40, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.angle);
        TControl root;
        root.SetSize(200, 150);
        const auto [block, shadow] = ShadowedBlock(&root, QRectF(20.3, 17.6, 110.4, 70.2), 0.6f);
        shadow->SetDirection(30);
        QTransform turn;
        turn.rotate(c.angle);
        const QTransform device = turn * QTransform::fromScale(c.scale, c.scale) * QTransform::fromTranslate(60.45, 50.7);
        const QSize size(int(320 * c.scale), int(280 * c.scale));

        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            TCanvas canvas(&painter);
            canvas.SetMatrix(device);
            block->PaintTree(canvas);
        }
        // The shadow made at the device scale and drawn resampled into place,
        // then the block.
        const QImage made = ShadowAlone(*block, *shadow, c.scale);
        QImage resampled(size, QImage::Format_ARGB32_Premultiplied);
        resampled.fill(Qt::white);
        {
            QPainter painter(&resampled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            TCanvas canvas(&painter);
            canvas.SetMatrix(block->LocalMatrix() * device);
            const QRectF area = shadow->GetRect(block->LocalRect());
            const double margin = Filters::ShadowMargin(float(shadow->Softness() * c.scale)) / c.scale;
            const QPointF o = shadow->ShadowOffset();
            painter.drawImage(QRectF(area.left() - margin + o.x(), area.top() - margin + o.y(),
                                     made.width() / c.scale, made.height() / c.scale),
                              made);
            block->PaintTo(canvas);
        }
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                for (int shift : {0, 8, 16, 24})
                    worst = std::max(worst, std::abs(int((drawn.pixel(x, y) >> shift) & 0xFF)
                                                     - int((resampled.pixel(x, y) >> shift) & 0xFF)));
        EXPECT_LE(worst, c.tolerance);
    }
}
