#pragma once
// The slide the speed benchmarks and the peer comparison share: the SVG that
// bench/peer/make_peer_svg.py writes (gradient rounded rectangles, text boxes,
// translucent ellipses, curved arrows, drop shadows on every second object,
// one picture) read back into model objects, so that Pictova and the peers
// draw the same content.
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace PeerSlide {

// Writes the peer SVG of `objects` objects; an empty path when python3 or
// the script cannot run.
inline QString WriteSvg(int objects, const QString& folder)
{
    const QString out = folder + QStringLiteral("/peer-%1.svg").arg(objects);
    if (QFile::exists(out))
        return out;
    const int rc = QProcess::execute(QStringLiteral("python3"),
                                     {QStringLiteral(PICTOVA_BENCH_DIR "/peer/make_peer_svg.py"),
                                      QString::number(objects), out});
    return rc == 0 && QFile::exists(out) ? out : QString();
}

inline double Number(const QXmlStreamAttributes& a, const char* name)
{
    return a.value(QLatin1String(name)).toDouble();
}

inline TAlphaColor Colour(const QXmlStreamAttributes& a, const char* name, double opacity = 1)
{
    const QString text = a.value(QLatin1String(name)).toString();
    const uint32_t rgb = text.mid(1).toUInt(nullptr, 16) & 0xFFFFFF;
    return (uint32_t(std::lround(opacity * 255)) << 24) | rgb;
}

// The SVG filter: blur sigma 4 (a shadow softness of 12 pixels of radius),
// offset (4, 4), half strength.
inline void Shadow(TKRVObject* o)
{
    o->SetShadow(true);
    TKRVShadowEffect* s = o->ShadowEffect();
    s->SetDistance(float(4 * std::sqrt(2.0)));
    s->SetDirection(45);
    s->SetSoftness(0.6f);
    s->SetOpacity(0.5f);
}

// Fills `slide` with the objects of the SVG at path.
inline bool Build(TKRVCanvas& canvas, TKRVFrame* slide, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    const QRegularExpression rotate(QStringLiteral("rotate\\(([-0-9.]+)"));
    bool inDefs = false, shadowed = false;
    double rotation = 0;
    QByteArray picture;
    TKRVShape* textBox = nullptr;
    QStringList lines;
    auto place = [&](TKRVObject* o, double x, double y, double w, double h) {
        o->SetParent(slide);
        o->SetBounds(float(x), float(y), float(w), float(h));
        if (shadowed)
            Shadow(o);
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.name() == u"defs")
                inDefs = false;
            if (xml.name() == u"g") {
                if (textBox)
                    textBox->SetHTML(QStringLiteral("<p style=\"text-align:left;font-size:18px;"
                                                    "font-family:'Liberation Sans',Arial\"><b>%1</b><br/>%2</p>")
                                         .arg(lines.value(0), lines.value(1)));
                textBox = nullptr;
                lines.clear();
                shadowed = false;
                rotation = 0;
            }
            continue;
        }
        if (xml.isCharacters() && textBox && !xml.isWhitespace()) {
            lines << xml.text().toString();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto name = xml.name();
        if (name == u"defs") {
            inDefs = true;
        } else if (name == u"image" && inDefs) {
            const QString href = a.value(QLatin1String("xlink:href")).toString();
            picture = QByteArray::fromBase64(href.section(u',', 1).toLatin1());
        } else if (name == u"use") {
            auto* image = new TKRVImage(&canvas);
            image->LoadFromData(picture, QStringLiteral("picture.png"));
            image->SetParent(slide);
            image->SetBounds(float(Number(a, "x")), float(Number(a, "y")), float(Number(a, "width")),
                             float(Number(a, "height")));
        } else if (name == u"g") {
            shadowed = a.hasAttribute(QLatin1String("filter"));
            const auto m = rotate.match(a.value(QLatin1String("transform")).toString());
            rotation = m.hasMatch() ? m.captured(1).toDouble() : 0;
        } else if (name == u"rect" && a.hasAttribute(QLatin1String("rx"))) {
            auto* shape = new TKRVShape(&canvas);
            auto* outline = new TRectangle;
            outline->SetXRadius(8);
            outline->SetYRadius(8);
            shape->SetShape(outline);
            shape->SetFillType(TFillType::GradientLinear);
            shape->SetFillColor(0xFF4F81BD);
            shape->SetFillColor2(0xFFC0504D);
            shape->SetFillGradientDirection(45);
            shape->Stroke().SetKind(TBrushKind::Solid);
            shape->Stroke().SetColor(0xFF1F497D);
            shape->Stroke().SetThickness(2);
            place(shape, Number(a, "x"), Number(a, "y"), Number(a, "width"), Number(a, "height"));
            shape->SetRotationAngle(float(rotation));
        } else if (name == u"rect" && a.value(QLatin1String("fill")) == u"#FFFFCC") {
            textBox = new TKRVShape(&canvas);
            textBox->SetFillType(TFillType::Color);
            textBox->SetFillColor(0xFFFFFFCC);
            textBox->Stroke().SetKind(TBrushKind::Solid);
            textBox->Stroke().SetColor(0xFF7F7F7F);
            textBox->Stroke().SetThickness(1);
            place(textBox, Number(a, "x"), Number(a, "y"), Number(a, "width"), Number(a, "height"));
        } else if (name == u"ellipse") {
            auto* shape = new TKRVShape(&canvas);
            shape->SetShape(new TEllipse);
            shape->SetFillType(TFillType::Color);
            shape->SetFillColor(Colour(a, "fill", 0.7));
            shape->Stroke().SetKind(TBrushKind::Solid);
            shape->Stroke().SetColor(Colour(a, "stroke"));
            shape->Stroke().SetThickness(3);
            const double rx = Number(a, "rx"), ry = Number(a, "ry");
            place(shape, Number(a, "cx") - rx, Number(a, "cy") - ry, 2 * rx, 2 * ry);
        } else if (name == u"path" && !inDefs) {
            // "M x,y Q x+w/2,y-h x+w,y": an arc over a horizontal chord.
            const QStringList n = a.value(QLatin1String("d")).toString().split(QRegularExpression(QStringLiteral("[MQ, ]+")),
                                                                            Qt::SkipEmptyParts);
            if (n.size() < 6)
                continue;
            const double x = n[0].toDouble(), y = n[1].toDouble(), top = n[3].toDouble(), x2 = n[4].toDouble();
            auto* line = new TKRVLine(&canvas);
            line->SetLineStyle(TKRVLine::TLineStyle::lsCurved);
            line->SetEndCap(TKRVLine::TLineCap::lcArrow);
            line->SetMiddleOffset(float((top - y) / 2));
            line->Stroke().SetKind(TBrushKind::Solid);
            line->Stroke().SetColor(0xFFE46C0A);
            line->Stroke().SetThickness(3);
            place(line, x, y - 1, x2 - x, 2);
            line->UpdatePath();
        }
    }
    return !xml.hasError();
}

// A canvas holding one full-HD slide made from the peer SVG of `objects` objects.
struct TDocument {
    TKRVCanvas canvas;
    TKRVFrame* slide = nullptr;
    bool ok = false;

    explicit TDocument(int objects)
    {
        canvas.SetSize(1920, 1080);
        slide = new TKRVFrame(&canvas);
        slide->SetBounds(0, 0, 1920, 1080);
        slide->SetIsFrame(true);
        const QString svg = WriteSvg(objects, QDir::tempPath());
        ok = !svg.isEmpty() && Build(canvas, slide, svg);
    }
};

// Peak resident memory of this process so far, in megabytes: the kernel's
// high-water mark of this program's memory (VmHWM). getrusage's maxrss is
// kept across exec, so a process started by a larger one would report its
// parent's size.
inline double PeakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace PeerSlide
