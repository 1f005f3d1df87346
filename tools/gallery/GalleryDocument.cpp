// The templates of the insert gallery, made from the tables below and the
// outlines of GalleryPaths.cpp.
#include "GalleryDocument.h"
#include "GalleryPaths.h"

#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/KRVFrame.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVText.h"
#include "model/KRVTextFormat.h"

namespace {

// Fills a canvas with one slide of 218 named templates, set out on a grid 12 columns wide.
// BuildGalleryDocument sizes the slide and runs one function per group. These share a TBuilder,
// whose running count gives the next position, so the order of the calls is the order on the
// slide. A group function walks a table or an outline list, lets Add create, parent, name and
// place the object, sets its look through the small helpers, and calls Changed once the object is
// complete.
constexpr int kColumns = 12;
// The distance from one template's corner to the next, not a limit on size: a curved text is 200
// wide and still moves the grid on by 130.
constexpr float kCell = 130;

// Colours are written alpha first, 0xAARRGGBB, so the leading FF makes them opaque.
constexpr TAlphaColor kShapeFill = 0xFFE8F0FA;
constexpr TAlphaColor kShapeStroke = 0xFF3A6EA5;
constexpr TAlphaColor kRed = 0xFFE53935, kOrange = 0xFFFB8C00, kGreen = 0xFF43A047, kBlue = 0xFF1E88E5,
                      kPurple = 0xFF8E24AA, kYellow = 0xFFFFEB3B, kPink = 0xFFFF4081;

// Places the templates on the slide in rows, in the order they are made.
class TBuilder {
public:
    TBuilder(TKRVCanvas& canvas, TKRVObject& slide) : canvas_(canvas), slide_(slide) {}

    // T needs a constructor that takes the canvas. The object comes back without shape, fill or
    // stroke set here; the caller adds those and then calls Changed. Nothing in this file deletes
    // it.
    template <class T> T* Add(const QString& name, float w, float h)
    {
        auto* o = new T(&canvas_);
        o->SetParent(&slide_);
        o->SetName(name);
        // The remainder is the column and the quotient the row. With 13 templates placed, the next
        // has column 1 and row 1 and goes to 20 + 130 = 150 in both directions.
        o->SetPosition(QPointF(20 + (count_ % kColumns) * kCell, 20 + (count_ / kColumns) * kCell));
        o->SetSize(w, h);
        ++count_;
        return o;
    }
    int Count() const { return count_; }

private:
    // Both are references, so the canvas and the slide must outlive the builder.
    TKRVCanvas& canvas_;
    TKRVObject& slide_;
    // Templates made so far, and so also the index of the next free grid cell.
    int count_ = 0;
};

// Clears the default flags for the stroke as a whole, its colour and its width, since all three
// get values of their own here. Cap and join are left alone; a caller that needs them sets them
// afterwards.
void SetStroke(TKRVObject& o, TAlphaColor color, float thickness, TStrokeDash dash = TStrokeDash::Solid)
{
    o.SetStrokeDefault(false);
    o.SetStrokeColorDefault(false);
    o.SetStrokeWidthDefault(false);
    o.Stroke().SetKind(TBrushKind::Solid);
    o.Stroke().SetColor(color);
    o.Stroke().SetThickness(thickness);
    o.Stroke().SetDash(dash);
}

// The brush kind None draws no line, so colour and width are left as they are.
void NoStroke(TKRVObject& o)
{
    o.SetStrokeDefault(false);
    o.Stroke().SetKind(TBrushKind::None);
}

// Takes a TKRVCustomShape, where the stroke helpers make do with a TKRVObject. Both the fill type
// and the brush kind are set, because other templates use fill types that are effects instead of a
// colour.
void SetFill(TKRVCustomShape& o, TAlphaColor color)
{
    o.SetFillDefault(false);
    o.SetFillType(TFillType::Color);
    o.Fill().SetKind(TBrushKind::Solid);
    o.SetFillColor(color);
}

// Replaces the object's outline with a new path made for it. The data is set before the path is
// handed over, so the object never holds an empty path from here.
TPath* PathShape(TKRVCustomShape& o, const QString& data)
{
    auto* p = new TPath(&o);
    p->Data().SetData(data);
    o.SetShape(p);
    return p;
}

// The text goes into the body as HTML, so it must already be valid markup. One arg call fills all
// five places in a single pass, so a percent sign and digit inside the text would not be taken for
// a place.
QString Paragraph(const QString& text, int size, const QString& color, const QString& align = QStringLiteral("center"),
                  const QString& font = QStringLiteral("Arial"))
{
    return QStringLiteral("<body><p style=\"text-align:%1;font-family:%2;font-size:%3px;color:%4\">%5</p></body>")
        .arg(align, font, QString::number(size), color, text);
}

void Outlined(TBuilder& b, const std::vector<TGalleryOutline>& outlines)
{
    for (const TGalleryOutline& o : outlines) {
        // The size is that of the 100 x 100 box in which the outlines are drawn, so they keep
        // their proportions.
        auto* s = b.Add<TKRVShape>(o.name, 100, 100);
        PathShape(*s, o.path);
        SetFill(*s, kShapeFill);
        SetStroke(*s, kShapeStroke, 2);
        s->Changed(s);
    }
}

// A cloud for callouts: round bumps around a box that keeps most of the
// template's area, so that text laid out in the middle stays inside it.
// Move-tos at the corners make its bounds the whole square.
QString CalloutCloudPath()
{
    QString p = QStringLiteral("M0 0 M100 100 M7 12");
    // Adds one curve that ends at (x2, y2). Both control points are shifted outwards by (dx, dy),
    // and such a curve rises to three quarters of the shift: 12 gives a bump 9 high, 8 gives one 6
    // wide.
    auto bump = [&p](double x1, double y1, double x2, double y2, double dx, double dy) {
        p += QStringLiteral(" C%1 %2 %3 %4 %5 %6")
                 .arg(x1 + dx)
                 .arg(y1 + dy)
                 .arg(x2 + dx)
                 .arg(y2 + dy)
                 .arg(x2)
                 .arg(y2);
    };
    // The box is 86 x 76, which makes the bumps 21.5 wide along the top and bottom and 38 high at
    // the sides. With their rise they stay inside the square: the top ones reach y = 3, the right
    // ones x = 99. The four loops go clockwise, and each bump starts where the one before ended,
    // so the order of the loops matters.
    const double top = 12, bottom = 88, left = 7, right = 93, w = (right - left) / 4, h = (bottom - top) / 2;
    for (int i = 0; i < 4; ++i)
        bump(left + i * w, top, left + (i + 1) * w, top, 0, -12);
    for (int i = 0; i < 2; ++i)
        bump(right, top + i * h, right, top + (i + 1) * h, 8, 0);
    for (int i = 0; i < 4; ++i)
        bump(right - i * w, bottom, right - (i + 1) * w, bottom, 0, 12);
    for (int i = 0; i < 2; ++i)
        bump(left, bottom - i * h, left, bottom - (i + 1) * h, -8, 0);
    return p + QStringLiteral(" Z");
}

void Callouts(TBuilder& b)
{
    struct TCallout {
        const char* name;
        int shape; // 0 none, 1 rectangle, 2 rounded, 3 oval, 4 cloud
        std::vector<QPointF> pointers;
    };
    // Callout06 has two pointers, the others one. A pointer may lie outside the outline, as the
    // negative x of Callout05 shows.
    const TCallout callouts[] = {
        {"Callout01", 2, {{25, 100}}}, {"Callout02", 1, {{25, 100}}},          {"Callout03", 3, {{20, 100}}},
        {"Callout04", 4, {{10, 105}}}, {"Callout05", 0, {{-10, 100}}}, {"Callout06", 2, {{15, 100}, {85, 100}}},
    };
    for (const TCallout& c : callouts) {
        auto* o = b.Add<TKRVCalloutShape>(QString::fromLatin1(c.name), 100, 66);
        // An inserted callout is 240 x 120 with the sample text at the
        // default size: side margins wrap it into lines that the outline
        // holds (the rounder the outline, the wider the margins).
        double margin = 12;
        switch (c.shape) {
        case 1:
            o->SetShape(new TRectangle(o));
            break;
        case 2: {
            auto* r = new TRectangle(o);
            r->SetXRadius(12);
            r->SetYRadius(12);
            o->SetShape(r);
            break;
        }
        case 3: {
            // The oval is a rectangle with large corner radii, not an ellipse, and takes the wider
            // margin for its rounder sides.
            auto* r = new TRectangle(o);
            r->SetXRadius(40);
            r->SetYRadius(40);
            o->SetShape(r);
            margin = 18;
            break;
        }
        case 4:
            PathShape(*o, CalloutCloudPath());
            margin = 18;
            break;
        default:
            // Callout05 has no outline, but it still gets margins, fill, stroke and its pointer
            // below.
            o->SetShape(nullptr);
            break;
        }
        o->SetMargins(QMarginsF(margin, 0, margin, 0));
        SetFill(*o, kShapeFill);
        SetStroke(*o, kShapeStroke, 2);
        for (size_t i = 0; i < c.pointers.size(); ++i)
            o->SetPointerPoint(int32_t(i), c.pointers[i]);
        o->Changed(o);
    }
}

void Markers(TBuilder& b)
{
    // Frames in four colours: rectangle, rounded rectangle and ellipse.
    const TAlphaColor colors[] = {kRed, kOrange, kGreen, kBlue};
    int n = 0;
    for (TAlphaColor color : colors)
        for (int shape = 0; shape < 3; ++shape) {
            // The number runs through colours and shapes together: orange is the second colour, so
            // its ellipse is number 6, xMarker_a06. The leading zero keeps 10 behind 09 when names
            // are sorted as text.
            auto* m = b.Add<TKRVMarker>(QStringLiteral("xMarker_a%1").arg(++n, 2, 10, QLatin1Char('0')), 100, 66);
            if (shape == 2) {
                m->SetShape(new TEllipse(m));
            } else {
                auto* r = new TRectangle(m);
                // Shape 0 gets square corners and shape 1 gets corners of 12, so one branch makes
                // both rectangles.
                r->SetXRadius(shape ? 12 : 0);
                r->SetYRadius(shape ? 12 : 0);
                m->SetShape(r);
            }
            SetStroke(*m, color, 4);
            m->Changed(m);
        }
    // Highlighters: broad strokes, then freehand ones.
    const QString across = QStringLiteral("M0 0 M100 100 M4 50 L96 50");
    struct TLine {
        TAlphaColor color;
        float thickness;
        QString path;
    };
    // The two leading move-tos stretch the bounds of each path to the whole square without drawing
    // anything. Without them a level stroke would have bounds of no height, and its place within
    // the object would be lost.
    const TLine lines[] = {
        {kYellow, 18, across},
        {kGreen, 18, across},
        {kPink, 18, across},
        {kBlue, 18, across},
        {kRed, 5, QStringLiteral("M0 0 M100 100 M2 60 C15 40 25 80 38 60 C50 40 60 80 72 60 C82 45 90 70 98 55")},
        {kOrange, 5, QStringLiteral("M0 0 M100 100 M60 8 C20 2 2 25 6 50 C10 80 60 96 88 72 C104 56 92 20 50 14")},
        {kRed, 6, QStringLiteral("M0 0 M100 100 M6 90 L94 10")},
        {kBlue, 5, QStringLiteral("M0 0 M100 100 M4 62 L96 62 M4 80 L96 80")},
    };
    n = 0;
    for (const TLine& l : lines) {
        auto* m = b.Add<TKRVMarkerLine>(QStringLiteral("xMarker_b%1").arg(++n, 2, 10, QLatin1Char('0')), 100, 40);
        PathShape(*m, l.path);
        SetStroke(*m, l.color, l.thickness);
        // Set after SetStroke, which does not touch cap and join. The round ends and corners suit
        // freehand strokes.
        m->Stroke().SetCap(TStrokeCap::Round);
        m->Stroke().SetJoin(TStrokeJoin::Round);
        m->Changed(m);
    }
    // Regions that blur, pixelate and magnify what lies below them (their
    // previews show a sample of what each does).
    const TFillType effects[] = {TFillType::EffectBlur, TFillType::EffectPixelate, TFillType::EffectMagnify};
    n = 0;
    for (TFillType fill : effects) {
        auto* s = b.Add<TKRVShape>(QStringLiteral("xMarker_c%1").arg(++n, 2, 10, QLatin1Char('0')), 100, 66);
        s->SetFillDefault(false);
        s->SetFillType(fill);
        // The same setting serves all three effects, but magnifying takes 2 where blur and
        // pixelate take 8.
        s->SetFillEffectSize(fill == TFillType::EffectMagnify ? 2 : 8);
        NoStroke(*s);
        s->Changed(s);
    }
    // Spotlights: rectangle, rounded rectangle, ellipse and a star.
    n = 0;
    for (int kind = 0; kind < 4; ++kind) {
        auto* s = b.Add<TKRVSpotlight>(QStringLiteral("xMarker_d%1").arg(++n, 2, 10, QLatin1Char('0')), 150, 100);
        switch (kind) {
        case 0:
            s->SetShape(new TRectangle(s));
            break;
        case 1: {
            auto* r = new TRectangle(s);
            r->SetXRadius(8);
            r->SetYRadius(8);
            s->SetShape(r);
            break;
        }
        case 2:
            s->SetShape(new TEllipse(s));
            break;
        default: {
            auto* p = new TPath(s);
            // Entry 9, counted from 0, is the star. Adding or moving an outline before it in
            // BasicOutlines changes the shape of this spotlight.
            p->Data().SetData(BasicOutlines()[9].path);
            s->SetShape(p);
            break;
        }
        }
        // Opaque black, made translucent by the object's opacity of 0.6 and not by the alpha of
        // the colour.
        SetFill(*s, 0xFF000000);
        NoStroke(*s);
        s->SetOpacity(0.6f);
        // The middle of the 150 x 100 object; it has to follow if that size changes.
        s->SetSpotlightCenter(QPointF(75, 50));
        s->SetSpotlightSize(QPointF(38, 30));
        s->Changed(s);
    }
}

void Lines(TBuilder& b)
{
    using L = TKRVLine;
    struct TLineKind {
        L::TLineStyle style;
        float offset;
        L::TLineCap start, end;
        TStrokeDash dash;
    };
    // The first six entries and the last share a style and an offset of 0 and differ in caps and
    // dash. The seventh is the second with an offset of 24. The position in the table gives the
    // name, so a new entry in the middle renames those after it.
    const TLineKind kinds[] = {
        {L::TLineStyle::lsCurved, 0, L::TLineCap::lcNone, L::TLineCap::lcNone, TStrokeDash::Solid},
        {L::TLineStyle::lsCurved, 0, L::TLineCap::lcNone, L::TLineCap::lcArrow, TStrokeDash::Solid},
        {L::TLineStyle::lsCurved, 0, L::TLineCap::lcArrow, L::TLineCap::lcArrow, TStrokeDash::Solid},
        {L::TLineStyle::lsCurved, 0, L::TLineCap::lcCircle, L::TLineCap::lcArrow, TStrokeDash::Solid},
        {L::TLineStyle::lsCurved, 0, L::TLineCap::lcNone, L::TLineCap::lcArrow, TStrokeDash::Dash},
        {L::TLineStyle::lsCurved, 0, L::TLineCap::lcCircle, L::TLineCap::lcCircle, TStrokeDash::Dot},
        {L::TLineStyle::lsCurved, 24, L::TLineCap::lcNone, L::TLineCap::lcArrow, TStrokeDash::Solid},
        {L::TLineStyle::lsBent, 30, L::TLineCap::lcNone, L::TLineCap::lcArrow, TStrokeDash::Solid},
        {L::TLineStyle::lsSmoothCurved, 24, L::TLineCap::lcNone, L::TLineCap::lcArrow, TStrokeDash::Solid},
        {L::TLineStyle::lsSCurved, 24, L::TLineCap::lcNone, L::TLineCap::lcArrow, TStrokeDash::Solid},
        {L::TLineStyle::lsZigzag, 12, L::TLineCap::lcNone, L::TLineCap::lcArrow, TStrokeDash::Solid},
        {L::TLineStyle::lsCurved, 0, L::TLineCap::lcSquare, L::TLineCap::lcDiamond, TStrokeDash::Solid},
    };
    int n = 0;
    for (const TLineKind& k : kinds) {
        auto* l = b.Add<TKRVLine>(QStringLiteral("Line%1").arg(++n, 2, 10, QLatin1Char('0')), 100, 2);
        SetStroke(*l, 0xFF000000, 3, k.dash);
        l->SetLineStyle(k.style);
        l->SetMiddleOffset(k.offset);
        l->SetStartCap(k.start);
        l->SetEndCap(k.end);
        l->Changed(l);
    }
}

void Steps(TBuilder& b)
{
    // Forms and colours are read with the same index and must stay the same length and order: the
    // circle, form 2, is green.
    const TStepType forms[] = {TStepType::StepDrop, TStepType::StepDropEye, TStepType::StepCircle, TStepType::StepRect};
    const TAlphaColor colors[] = {kRed, kBlue, kGreen, kPurple};
    const char* const numbers[] = {"1", "A", "a"};
    // Makes one complete badge on the grid and returns it, so that the second group can hang a
    // text box on it.
    auto badge = [&](const QString& name, int form, int numbering) {
        auto* s = b.Add<TKRVStepCallout>(name, 44, 44);
        s->SetStepType(forms[form]);
        SetFill(*s, colors[form]);
        NoStroke(*s);
        s->SetHTML(s->DefaultHTML(QString::fromLatin1(numbers[numbering])));
        TKRVTextFormat f;
        // Gives every field a starting value before the few that matter here are changed.
        InitTextFormat(f);
        f.FontName = QStringLiteral("Arial");
        f.FontSize = 24;
        f.bold = 1;
        // The eye is white: its number is black, as on an inserted copy.
        f.Color = forms[form] == TStepType::StepDropEye ? 0xFF000000 : 0xFFFFFFFF;
        s->SetPlainTextFormat(f);
        s->Changed(s);
        return s;
    };
    // The badges alone, in the order of the step icons.
    int n = 0;
    for (int form = 0; form < 4; ++form)
        for (int numbering = 0; numbering < 3; ++numbering)
            badge(QStringLiteral("Step%1").arg(++n, 2, 10, QLatin1Char('0')), form, numbering);
    // The badges with a text box beside them.
    n = 20;
    for (int form = 0; form < 4; ++form)
        for (int numbering = 0; numbering < 3; ++numbering) {
            TKRVStepCallout* s = badge(QStringLiteral("Step%1").arg(++n), form, numbering);
            auto* t = new TKRVText(s->Base());
            // The parent is the badge and not the slide. GalleryMain.cpp collects the slide's
            // controls whose names start with STEP, and this box has such a name too, as in
            // Step28Text.
            t->SetParent(s);
            t->SetName(s->Name() + QStringLiteral("Text"));
            // The badge is 44 wide, so 52 leaves a gap of 8. The box is 36 high, and 4 above and
            // below centres it on the badge's 44.
            t->SetPosition(QPointF(52, 4));
            t->SetSize(150, 36);
            NoStroke(*t);
            t->SetHTML(Paragraph(QStringLiteral("Describe the step"), 16, QStringLiteral("#202020"), QStringLiteral("left")));
            t->Changed(t);
        }
}

void CurvedTexts(TBuilder& b)
{
    // The paths run through the same 100 x 100 square as the outlines, but the object is 200 x
    // 100. The last two differ only in the sweep flag: one arc goes over the top, the other under
    // the bottom.
    const char* const paths[] = {
        "M0 80 C20 0 80 0 100 80",
        "M0 20 C20 100 80 100 100 20",
        "M0 50 C25 0 25 100 50 50 C75 0 75 100 100 50",
        "M0 100 L100 0",
        "M0 0 L100 100",
        "M50 0 C77.6 0 100 22.4 100 50 C100 77.6 77.6 100 50 100 C22.4 100 0 77.6 0 50 C0 22.4 22.4 0 50 0 Z",
        "M0 100 C50 100 50 0 100 0",
        "M0 100 A100 100 0 0 1 100 0",
        "M0 50 A50 50 0 0 1 100 50",
        "M0 50 A50 50 0 0 0 100 50",
    };
    struct TLook {
        const char* color;
        const char* font;
    };
    const TLook looks[] = {{"#000000", "Arial"}, {"#1E88E5", "Georgia"}};
    int n = 0;
    for (const TLook& look : looks)
        for (const char* path : paths) {
            auto* t = b.Add<TKRVCurvedText>(QStringLiteral("cText%1").arg(++n, 2, 10, QLatin1Char('0')), 200, 100);
            NoStroke(*t);
            t->SetHTML(Paragraph(QStringLiteral("Curved text"), 24, QString::fromLatin1(look.color), QStringLiteral("center"),
                                 QString::fromLatin1(look.font)));
            // Changes the data of the path the text already has. If its shape is of another kind,
            // the text keeps that shape.
            if (auto* p = dynamic_cast<TPath*>(t->Shape()))
                p->Data().SetData(QString::fromLatin1(path));
            t->Changed(t);
        }
}

} // namespace

void BuildGalleryDocument(TKRVCanvas& canvas)
{
    auto* slide = new TKRVFrame(&canvas);
    slide->SetName(QStringLiteral("SHAPES"));
    // A slide's title equal to what it shows without one is not kept, and
    // before it is a slide that is its name: the title goes on last.
    slide->SetIsFrame(true);
    slide->SetFrameTitle(QStringLiteral("SHAPES"));
    // Kept by hand: 218 templates fill 18 rows of 12 and two cells of a nineteenth. There is room
    // for 228; beyond that this number must grow.
    const int rows = 19;
    // The 40 is the margin of 20 on both sides, which gives 1600 x 2510. The canvas then takes the
    // same size.
    slide->SetBoundsRect(QRectF(0, 0, 40 + kColumns * kCell, 40 + rows * kCell));
    canvas.SetSize(slide->Width(), slide->Height());

    TBuilder b(canvas, *slide);
    Outlined(b, BasicOutlines());
    Callouts(b);
    Markers(b);
    Lines(b);
    Steps(b);
    Outlined(b, PaperOutlines());
    Outlined(b, ArrowOutlines());
    Outlined(b, MiscOutlines());
    Outlined(b, CursorOutlines());
    Outlined(b, FlowchartOutlines());
    CurvedTexts(b);
}
