// The shadow effect draws its content into memory it keeps between shadows;
// a shadow drawn inside another's content must not draw into the same memory.
#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/Effect.h"
#include "platform/filters/Shadow.h"

#include <QPainter>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <gtest/gtest.h>

namespace {

class TBlock : public TControl {
public:
    using TControl::TControl;
    TAlphaColor color = 0xFF2060C0;
    // Runs whenever the block paints.
    std::function<void()> onPaint;

protected:
    void Paint(TCanvas& c) override
    {
        if (onPaint)
            onPaint();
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

// root painted under device onto white.
QImage Painted(TControl& root, const QSize& size, const QTransform& device)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    TCanvas canvas(&painter);
    canvas.SetMatrix(device);
    root.PaintTree(canvas);
    return picture;
}

// Switches shadows made on the pool off for its lifetime.
struct TShadowsInSeries {
    TShadowsInSeries() { TShadowEffect::SetInParallel(false); }
    ~TShadowsInSeries() { TShadowEffect::SetInParallel(true); }
};

// A slide of shadowed blocks: placed at fractions of pixels, turned and
// scaled, in a turned and scaled group, and nested in a shadowed block
// (softness 0.1 is blurred by the Gaussian, the others by the box passes).
void BuildSlide(TControl& root)
{
    root.SetSize(420, 320);
    for (int i = 0; i < 12; ++i) {
        const auto [block, shadow] =
            ShadowedBlock(&root, QRectF(10.3 + 33.7 * i, 12.6 + 9.1 * (i % 5), 40 + 3 * i, 30 + 2 * (i % 4)),
                          i % 3 == 0 ? 0.1f : i % 3 == 1 ? 0.3f : 0.6f);
        block->color = 0xFF000000 | TAlphaColor(0x101010 * (i + 1));
        block->SetRotationAngle(float(i % 4) * 17.5f);
        if (i % 5 == 2)
            block->SetScale(QPointF(1.6, 0.7));
        shadow->SetDirection(float(20 * i));
    }
    auto* group = new TControl;
    group->SetParent(&root);
    group->SetBounds(60.5, 140.25, 200, 120);
    group->SetRotationAngle(-15);
    group->SetScale(QPointF(1.3, 1.3));
    for (int i = 0; i < 3; ++i)
        ShadowedBlock(group, QRectF(10 + 60 * i, 20 + 15 * i, 50, 40), 0.4f);
    const auto [outer, outerShadow] = ShadowedBlock(&root, QRectF(250.4, 170.7, 140, 110), 0.5f);
    const auto [inner, innerShadow] = ShadowedBlock(outer, QRectF(70, 50, 90, 70), 0.3f);
    inner->SetRotationAngle(30);
    inner->color = 0xFFC04020;
}

} // namespace

TEST(ShadowEffect, ShadowsMadeOnThePoolEqualShadowsMadeInSeries)
{
    struct TCase {
        double ratio;
        double angle;
    } cases[] = {{1, 0}, {2, 0}, {1, 8}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.angle);
        QTransform turn;
        turn.rotate(c.angle);
        const QTransform device = turn * QTransform::fromScale(c.ratio, c.ratio) * QTransform::fromTranslate(3.25, 2.5);
        const QSize size(int(440 * c.ratio), int(340 * c.ratio));
        QImage serial;
        {
            TShadowsInSeries inSeries;
            TControl root;
            BuildSlide(root);
            serial = Painted(root, size, device);
        }
        TControl root;
        BuildSlide(root);
        const quint64 taken = TShadowEffect::ShadowsTaken();
        EXPECT_EQ(Painted(root, size, device), serial);
        // Every shadow came from the pool: the slide's twelve, the group's
        // three, the outer block's and the nested one twice (for the outer
        // shadow's content and on the slide).
        EXPECT_EQ(TShadowEffect::ShadowsTaken() - taken, 18u);
        // Painted again with nothing changed: the kept shadows, nothing new.
        const quint64 takenBefore = TShadowEffect::ShadowsTaken(), madeBefore = TShadowEffect::ShadowsMade();
        (void)Painted(root, size, device);
        EXPECT_EQ(TShadowEffect::ShadowsTaken(), takenBefore);
        EXPECT_EQ(TShadowEffect::ShadowsMade(), madeBefore);
    }
}

TEST(ShadowEffect, ChangedAfterItsShadowWasStartedPaintsAsChanged)
{
    // A block painted before a shadowed one changes it (colour and size):
    // the shadow started for the old state is left and made anew.
    auto build = [](TControl& root) {
        root.SetSize(300, 200);
        auto* changer = new TBlock;
        changer->SetParent(&root);
        changer->SetBounds(5, 5, 20, 20);
        const auto [block, shadow] = ShadowedBlock(&root, QRectF(40.5, 30.25, 120, 80), 0.5f);
        changer->onPaint = [block = block] {
            block->color = 0x80FF8000;
            block->SetSize(150, 110);
        };
    };
    QImage serial;
    {
        TShadowsInSeries inSeries;
        TControl root;
        build(root);
        serial = Painted(root, QSize(300, 200), QTransform());
    }
    TControl root;
    build(root);
    const quint64 made = TShadowEffect::ShadowsMade();
    EXPECT_EQ(Painted(root, QSize(300, 200), QTransform()), serial);
    EXPECT_EQ(TShadowEffect::ShadowsMade() - made, 1u);
}

TEST(ShadowEffect, DeletedWhileItsShadowIsMade)
{
    // Shadows started, then their effects (and a block with its effect)
    // deleted before the jobs are done: the jobs finish on their own data and
    // the tree paints without them.
    TControl root;
    root.SetSize(1200, 900);
    std::vector<TShadowEffect*> shadows;
    std::vector<TBlock*> blocks;
    for (int i = 0; i < 6; ++i) {
        const auto [block, shadow] = ShadowedBlock(&root, QRectF(20 + 190 * i, 30, 180, 800), 2.0f);
        blocks.push_back(block);
        shadows.push_back(shadow);
    }
    QImage picture(1200, 900, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    TCanvas canvas(&painter);
    for (size_t i = 0; i < blocks.size(); ++i) {
        TCanvasSaveState state(canvas);
        canvas.SetMatrix(blocks[i]->LocalMatrix() * canvas.Matrix());
        shadows[i]->StartBehind(canvas, *blocks[i]);
    }
    for (size_t i = 0; i < 4; ++i)
        delete shadows[i];
    delete blocks[4];
    const quint64 made = TShadowEffect::ShadowsMade(), taken = TShadowEffect::ShadowsTaken();
    root.PaintTree(canvas);
    EXPECT_EQ(TShadowEffect::ShadowsTaken() - taken, 1u);
    EXPECT_EQ(TShadowEffect::ShadowsMade() - made, 0u);
    EXPECT_FALSE(shadows[5]->CachedShadow().isNull());
}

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
        (void)Painted(root, QSize(300, 200), QTransform());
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

        const QImage drawn = Painted(*block, size, device);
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

TEST(ShadowEffect, AnOffsetThatIsNotANumberOrFartherThanAnyCanvasDrawsNoShadow)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Moved only, and scaled and turned: the two ways a shadow is set.
    QTransform turned;
    turned.rotate(10);
    for (const QTransform& device : {QTransform::fromTranslate(0.5, 0.25), turned * QTransform::fromScale(2, 2)}) {
        TControl plain;
        plain.SetSize(200, 150);
        ShadowedBlock(&plain, QRectF(20, 20, 60, 40), 0.3f).second->SetOpacity(0);
        const QImage without = Painted(plain, QSize(400, 300), device);
        struct TCase {
            double distance;
            double direction;
        } cases[] = {{nan, 0}, {inf, 45}, {-inf, 45}, {1e30, 45}, {3e6, 0}, {6, nan}, {6, inf}, {1e38, 1e38}};
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.distance << " " << c.direction);
            TControl root;
            root.SetSize(200, 150);
            const auto [block, shadow] = ShadowedBlock(&root, QRectF(20, 20, 60, 40), 0.3f);
            shadow->SetDistance(float(c.distance));
            shadow->SetDirection(float(c.direction));
            EXPECT_EQ(Painted(root, QSize(400, 300), device), without);
            EXPECT_TRUE(shadow->CachedShadow().isNull());
        }
        // A far shadow is still made.
        TControl root;
        root.SetSize(200, 150);
        const auto [block, shadow] = ShadowedBlock(&root, QRectF(20, 20, 60, 40), 0.3f);
        shadow->SetDistance(1000);
        (void)Painted(root, QSize(400, 300), device);
        EXPECT_FALSE(shadow->CachedShadow().isNull());
    }
}
