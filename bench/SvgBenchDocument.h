/*
 * Builds a mixed slide for timing and writes it out as SVG. The document's constructor owns one
 * random generator with a fixed seed and passes it by reference through the drawing of the
 * screenshots and the placing of the objects, so every draw depends on those before it and the
 * sequence of numbers repeats from run to run. Adding, removing or reordering a draw therefore
 * changes everything made after it, and figures from before and after such a change no longer
 * compare. The constructor makes the pictures first and then adds objects until the wanted count
 * is reached. The export takes a canvas from its caller and keeps nothing between calls, so one
 * document can be exported again and again.
 */
#pragma once
// The document of the SVG benchmarks: a full-HD slide holding 10 different
// full-HD screenshots, each shown twice, among 500 objects of mixed kinds
// (shapes with colour and gradient fills and shadows, lines with caps,
// callouts, markers, spotlights, groups and links), and its export with the
// settings of the Save command (pictures kept up to four times their shown
// size, embedded as Base64).
#include "files/KRVExporter.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QPainter>

namespace SvgBench {

inline constexpr int SlideWidth = 1920;
inline constexpr int SlideHeight = 1080;
inline constexpr int Screenshots = 10;
inline constexpr int Objects = 500;

// A linear congruential generator: the unsigned product wraps, which gives the remainder modulo
// 2^32 without a division. The state is the whole memory of the sequence, so a copy would repeat
// the same numbers; pass it by reference.
struct TLcg {
    uint32_t state = 1717;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    // Drops the low 8 bits, which vary least in a generator of this kind, and scales the other 24
    // to lo up to, but not including, hi. Next() = 0x80000000 gives 8388608 / 16777216 = 0.5, so
    // Uniform(40, 300) returns 170.
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() >> 8) / double(1u << 24); }
};

// A screenshot-like full-HD PNG: flat panels, bars and text.
inline QByteArray Screenshot(TLcg& rng)
{
    QImage image(SlideWidth, SlideHeight, QImage::Format_ARGB32);
    image.fill(0xFFF3F3F3);
    QPainter p(&image);
    // Corners may lie anywhere on the picture, so panels can stick out at the right and bottom;
    // the painter clips them.
    for (int i = 0; i < 60; ++i)
        p.fillRect(QRectF(rng.Uniform(0, SlideWidth), rng.Uniform(0, SlideHeight), rng.Uniform(40, 600),
                          rng.Uniform(10, 300)),
                   QColor::fromRgb(rng.Next() | 0xFF000000));
    // Drawing text needs fonts, so the application object must stand before a screenshot is made.
    for (int i = 0; i < 400; ++i)
        p.drawText(QPointF(rng.Uniform(0, SlideWidth), rng.Uniform(0, SlideHeight)),
                   QStringLiteral("Menu item %1").arg(rng.Next() % 1000));
    // Painting ends before the encoder reads the pixels.
    p.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, QStringLiteral("png"));
    return buffer.data();
}

// Creates its objects with plain new on its own canvas and keeps no other pointer to them. Build
// it only once the application object stands, since the screenshots contain text.
struct TSvgBenchDocument {
    TKRVCanvas canvas;
    TSvgBenchDocument()
    {
        TLcg rng;
        canvas.SetSize(SlideWidth, SlideHeight);
        auto* slide = new TKRVFrame(&canvas);
        slide->SetBoundsRect(QRectF(0, 0, SlideWidth, SlideHeight));
        slide->SetIsFrame(true);
        // Draws a position that keeps the unrotated box inside the slide: a group 200 wide gets an
        // x from 0 to just under 1720. Sizes given as random numbers are drawn before the
        // position, because arguments are evaluated before the body runs.
        auto place = [&](TKRVObject* o, double w, double h, TKRVObject* parent = nullptr) {
            o->SetParent(parent ? parent : slide);
            o->SetBoundsRect(QRectF(rng.Uniform(0, SlideWidth - w), rng.Uniform(0, SlideHeight - h), w, h));
        };
        // Counts each object made, group members included; it stands at 20 after the pictures.
        int made = 0;
        for (int i = 0; i < Screenshots; ++i) {
            const QByteArray shot = Screenshot(rng);
            // Both uses load the same bytes under the same name. The first is shown at 480 x 270,
            // where the export's factor of 4 gives exactly the picture's own 1920 x 1080; the
            // second is shown at 960 x 540, where the factor reaches beyond it.
            for (int use = 0; use < 2; ++use, ++made) {
                auto* picture = new TKRVImage(&canvas);
                picture->LoadFromData(shot, QStringLiteral("screenshot%1.png").arg(i));
                place(picture, use ? 960 : 480, use ? 540 : 270);
            }
        }
        while (made < Objects) {
            const int kind = made % 6;
            if (kind == 0) {
                auto* shape = new TKRVShape(&canvas);
                shape->SetShape(new TRectangle(shape));
                place(shape, rng.Uniform(40, 300), rng.Uniform(30, 200));
                shape->SetFillType(made % 12 ? TFillType::Color : TFillType::GradientLinear);
                shape->SetFillColor(rng.Next() | 0xFF000000);
                shape->SetShadow(made % 4 == 0);
            } else if (kind == 1) {
                auto* line = new TKRVLine(&canvas);
                place(line, rng.Uniform(50, 500), 2);
                line->Stroke().SetThickness(3);
                line->SetEndCap(TKRVLine::TLineCap::lcArrow);
                line->SetRotationAngle(float(rng.Uniform(-180, 180)));
                line->UpdatePath();
            } else if (kind == 2) {
                auto* callout = new TKRVCalloutShape(&canvas);
                callout->SetShape(new TRectangle(callout));
                place(callout, rng.Uniform(80, 300), rng.Uniform(40, 150));
                // Comes after place because it reads the size set there: a callout of 100 x 50
                // gets the point (140, 80), outside its lower right corner.
                callout->SetPointerPoint(0, QPointF(callout->Width() + 40, callout->Height() + 30));
            } else if (kind == 3) {
                auto* marker = new TKRVMarker(&canvas);
                marker->SetShape(new TEllipse(marker));
                place(marker, rng.Uniform(40, 300), rng.Uniform(30, 120));
                marker->Stroke().SetKind(TBrushKind::Solid);
                marker->Stroke().SetThickness(4);
            } else if (kind == 4) {
                auto* group = new TKRVGroup(&canvas);
                place(group, 200, 100);
                // Two circles side by side fill the group's 200 x 100. Their bounds are fixed, so
                // they take no random numbers.
                for (int j = 0; j < 2; ++j) {
                    auto* member = new TKRVShape(&canvas);
                    member->SetShape(new TEllipse(member));
                    member->SetParent(group);
                    member->SetBoundsRect(QRectF(j * 100, 0, 100, 100));
                    ++made;
                }
                // Set after the members are counted, so each group gets its own address: the
                // first, entered with made at 22, links to topic 24 and leaves made at 25.
                group->SetHref(QStringLiteral("https://example.com/help?topic=%1").arg(made));
            } else {
                auto* spot = new TKRVSpotlight(&canvas);
                spot->SetShape(new TEllipse(spot));
                place(spot, 400, 300);
                spot->SetSpotlightCenter(QPointF(200, 150));
                spot->SetSpotlightSize(QPointF(60, 40));
            }
            ++made;
        }
    }
};

// Writes the slide as the Save command does.
inline void ExportSlide(TKRVCanvas& canvas, QIODevice& out)
{
    // A new exporter for each call, so no setting or result carries over from an earlier export.
    TKRVExporter exporter(&canvas);
    exporter.SetExportHtmlPlaintext(false);
    exporter.SetExportImagesBase64(true);
    exporter.SetExportShadows(true);
    exporter.SetSVGMaxImgSizeMultiplicator(4);
    exporter.SetExportKRVAttributes(true);
    exporter.SetCompactXML(false);
    exporter.SaveToSVG(out, 0, true);
}

} // namespace SvgBench
