// Class data of object elements: every finished kind through a saved
// document and back, older element forms, and damaged pictures.
#include "DocumentBytes.h"
#include "TestSupport.h"
#include "files/DocumentXml.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ObjectXml.h"
#include "files/ZipReader.h"
#include "files/ZipWriter.h"
#include "model/KRVAudio.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCursor.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVText.h"
#include "model/KRVWebFrame.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

#include "FuzzSeeds.h"
#include "PictureBytes.h"

namespace {

// Kept as a constant because the check compares the loaded source with it byte for byte.
const QByteArray SvgText = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                           "<rect width='40' height='20' fill='red'/></svg>";

// Reads a whole container into the canvas. The bytes are taken by value because QBuffer needs an
// array it can point to for the whole read. The result tells only whether the document could be
// read: a failure in a single object arrives through the callback, so a test that cares about it
// has to pass the error list.
bool Load(TKRVCanvas& canvas, QByteArray bytes, QStringList* errors = nullptr)
{
    TKRVReader reader(&canvas);
    if (errors)
        reader.OnReadError = [errors](TComponent*, const QString& m) { errors->append(m); };
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return reader.LoadFromStream(buffer);
}

// A container with "image.xml" holding the objects given as XML text, and
// the extra entries.
QByteArray Document(const QByteArray& objects, int version = 200,
                    const QList<std::pair<QString, QByteArray>>& entries = {})
{
    TZipWriter zip;
    // The version goes into the root element, where it changes how the reader treats pictures: the
    // test of damaged pictures passes 102 to have a JPEG encoded again.
    const QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?><canvas version='" + QByteArray::number(version)
                           + "' width='800' height='600'><objects>" + objects + "</objects></canvas>";
    zip.AddEntry(QStringLiteral("image.xml"), xml, TZipWriter::TMethod::Deflated);
    for (const auto& [name, bytes] : entries)
        zip.AddEntry(name, bytes, TZipWriter::TMethod::Stored);
    return zip.Finish();
}

// Fails the test both when the name is missing and when the object came back as another class,
// since the cast gives null either way. It can only use EXPECT because it returns a value, so
// callers must test the pointer before they use it.
template <class T> T* Find(TKRVCanvas& canvas, const char* name)
{
    auto* o = dynamic_cast<T*>(canvas.FindComponent(QString::fromLatin1(name)));
    EXPECT_NE(o, nullptr) << name;
    return o;
}

// One kind of object: Build puts it on a canvas and Check looks for it by name on another canvas
// after loading. All cases share one canvas, so the object names must differ between cases. An
// ASSERT inside either function leaves only that function, and the remaining cases still run.
struct TKindCase {
    const char* Name;
    std::function<void(TKRVCanvas&)> Build;
    std::function<void(TKRVCanvas&)> Check;
};

// Makes an object with the canvas as its parent and a name, which is what Find later looks for.
// The bounds are the same for every kind; a case sets only what is special to its class.
template <class T> T* Add(TKRVCanvas& canvas, const char* name)
{
    auto* o = new T(&canvas);
    o->SetParent(&canvas);
    o->SetName(QString::fromLatin1(name));
    o->SetBoundsRect(QRectF(10, 20, 200, 100));
    return o;
}

// The list is built once and used by the round trip test and by the seed writer, so a kind added
// here is covered by both.
const std::vector<TKindCase>& KindCases()
{
    static const std::vector<TKindCase> cases = {
        {"line",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVLine>(c, "Line1");
             o->SetMiddleOffset(12.5f);
             o->SetLineStyle(TKRVLine::TLineStyle::lsZigzag);
             o->SetStartCap(TKRVLine::TLineCap::lcDiamond);
             o->SetStartCapSize(TKRVLine::TLineCapSize::lcsSmall);
             // The two ends get different caps and sizes, so a save or load that mixes up start
             // and end is noticed.
             o->SetEndCap(TKRVLine::TLineCap::lcArrow);
             o->SetEndCapSize(TKRVLine::TLineCapSize::lcsExtraLarge);
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVLine>(c, "Line1");
             ASSERT_TRUE(o);
             EXPECT_FLOAT_EQ(o->MiddleOffset(), 12.5f);
             EXPECT_EQ(o->LineStyle(), TKRVLine::TLineStyle::lsZigzag);
             EXPECT_EQ(o->StartCap(), TKRVLine::TLineCap::lcDiamond);
             EXPECT_EQ(o->StartCapSize(), TKRVLine::TLineCapSize::lcsSmall);
             EXPECT_EQ(o->EndCap(), TKRVLine::TLineCap::lcArrow);
             EXPECT_EQ(o->EndCapSize(), TKRVLine::TLineCapSize::lcsExtraLarge);
         }},
        {"spotlight",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVSpotlight>(c, "Spot1");
             o->SetSpotlightCenter(QPointF(30, 60));
             // Width and height differ, as do the coordinates of the centre, so swapped axes would
             // fail the check.
             o->SetSpotlightSize(QPointF(25, 40));
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVSpotlight>(c, "Spot1");
             ASSERT_TRUE(o);
             EXPECT_TRUE(Near(o->SpotlightCenter(), QPointF(30, 60)));
             EXPECT_TRUE(Near(o->SpotlightSize(), QPointF(25, 40)));
         }},
        {"shape with rounded rectangle and gradient",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVShape>(c, "Shape1");
             auto* r = new TRectangle();
             // Two different radii show that x and y are stored separately and not as one corner
             // radius.
             r->SetXRadius(7);
             r->SetYRadius(3);
             o->SetShape(r);
             o->SetFillDefault(false);
             o->SetFillType(TFillType::GradientLinear);
             o->SetFillColor(0xFF112233);
             // The top byte is 0x80 here and 0xFF in the first colour, so losing or forcing that
             // byte would show.
             o->SetFillColor2(0x80445566);
             o->SetFillGradientDirection(90);
             // Four different values, so that no two sides can be exchanged unnoticed.
             o->SetMargins(QMarginsF(1, 2, 3, 4));
             o->SetTextKind(TKRVTextShape::TTextKind::tkSubTitle);
             o->SetVAlign(TKRVTextShape::TVerticalAlign::vaBottom);
             o->SetHTML(QStringLiteral("<p>Hello <b>there</b> &amp; more</p>"));
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVShape>(c, "Shape1");
             ASSERT_TRUE(o);
             // The cast checks that the kind of shape itself came back, before its radii are
             // compared.
             auto* r = dynamic_cast<TRectangle*>(o->Shape());
             ASSERT_TRUE(r);
             EXPECT_FLOAT_EQ(r->XRadius(), 7);
             EXPECT_FLOAT_EQ(r->YRadius(), 3);
             EXPECT_FALSE(o->FillDefault());
             EXPECT_EQ(o->FillType(), TFillType::GradientLinear);
             EXPECT_EQ(o->FillColor(), 0xFF112233u);
             EXPECT_EQ(o->FillColor2(), 0x80445566u);
             EXPECT_EQ(o->FillGradientDirection(), 90);
             EXPECT_EQ(o->Margins(), QMarginsF(1, 2, 3, 4));
             EXPECT_EQ(o->TextKind(), TKRVTextShape::TTextKind::tkSubTitle);
             EXPECT_EQ(o->VAlign(), TKRVTextShape::TVerticalAlign::vaBottom);
             // The plain text is compared, not the markup. The HTML "&amp;" has to be escaped once
             // more inside the XML and must end up as a single "&", so one level of escaping too
             // many or too few fails here.
             EXPECT_TRUE(o->PlainText().contains(QStringLiteral("Hello there & more")));
         }},
        {"shape with path and picture fill",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVShape>(c, "Shape2");
             auto* p = new TPath();
             p->Data().SetData(QStringLiteral("M0,0 L10,0 L5,8 Z"));
             o->SetShape(p);
             o->SetFillDefault(false);
             o->LoadFillBitmapFromData(Png(8, 8, 0xFF00FF00), QStringLiteral("fill.png"));
             o->SetFillType(TFillType::Bitmap);
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVShape>(c, "Shape2");
             ASSERT_TRUE(o);
             auto* p = dynamic_cast<TPath*>(o->Shape());
             ASSERT_TRUE(p);
             // The closing Z counts as an entry of its own: M, L, L and Z make 4.
             EXPECT_EQ(p->Data().Count(), 4);
             EXPECT_EQ(o->FillType(), TFillType::Bitmap);
             // The stored picture must be the very bytes that were loaded, not a new encoding of
             // the same pixels. This relies on Png giving equal bytes for equal arguments.
             EXPECT_EQ(o->FillImageData(), Png(8, 8, 0xFF00FF00));
             // The fill type alone could be read back without its picture, so the brush made from
             // it is checked as well.
             EXPECT_EQ(o->Fill().Kind(), TBrushKind::Bitmap);
         }},
        {"effect fill and ellipse",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVShape>(c, "Shape3");
             o->SetShape(new TEllipse());
             o->SetFillDefault(false);
             o->SetFillType(TFillType::EffectPixelate);
             o->SetFillEffectSize(14);
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVShape>(c, "Shape3");
             ASSERT_TRUE(o);
             EXPECT_TRUE(dynamic_cast<TEllipse*>(o->Shape()));
             EXPECT_EQ(o->FillType(), TFillType::EffectPixelate);
             EXPECT_FLOAT_EQ(o->FillEffectSize(), 14);
         }},
        {"callout with a single pointer at x = 0",
         [](TKRVCanvas& c) { Add<TKRVCalloutShape>(c, "Callout1")->SetPointerPoint(0, QPointF(0, 150)); },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVCalloutShape>(c, "Callout1");
             ASSERT_TRUE(o);
             // Only pointers that are set are listed. This one has x = 0, which must not be taken
             // for a missing pointer, so exactly one point is expected.
             const std::vector<QPointF> points = o->GetValidPointerPoints();
             ASSERT_EQ(points.size(), 1u);
             EXPECT_TRUE(Near(points[0], QPointF(0, 150)));
         }},
        {"step callout with two pointers",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVStepCallout>(c, "Step1");
             o->SetStepType(TStepType::StepRect);
             o->SetPointerPoint(0, QPointF(-50, 50));
             o->SetPointerPoint(1, QPointF(260, 40));
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVStepCallout>(c, "Step1");
             ASSERT_TRUE(o);
             EXPECT_EQ(o->StepType(), TStepType::StepRect);
             ASSERT_EQ(o->GetValidPointerPoints().size(), 2u);
             // The order of the pointers is not part of the check: the point may come back at
             // index 0 or 1. Only the number of pointers and this one position are tested.
             EXPECT_TRUE(Near(o->GetPointerPoint(0), QPointF(-50, 50)) || Near(o->GetPointerPoint(1), QPointF(-50, 50)));
         }},
        {"text",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVText>(c, "Text1");
             o->SetAutoSize(true);
             o->SetHTML(QStringLiteral("<p>Caption</p>"));
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVText>(c, "Text1");
             ASSERT_TRUE(o);
             EXPECT_TRUE(o->AutoSize());
             // Build never sets a fill; a text must come back without one.
             EXPECT_EQ(o->FillType(), TFillType::None);
             EXPECT_TRUE(o->PlainText().contains(QStringLiteral("Caption")));
         }},
        {"marker",
         [](TKRVCanvas& c) { Add<TKRVMarker>(c, "Marker1"); },
         [](TKRVCanvas& c) { EXPECT_TRUE(Find<TKRVMarker>(c, "Marker1")); }},
        {"picture with crop, radius, clip shape, skew and effects",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVImage>(c, "Image1");
             ASSERT_TRUE(o->LoadFromData(Png(60, 40, 0xFF3366CC), QStringLiteral("shot.png")));
             auto fx = std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Blur, RectLTRB(5, 5, 30, 20), 4);
             fx->ShapeType = TKRVImageEffect::TShapeType::Ellipse;
             fx->OutlineWidth = 2;
             fx->OutlineColor = 0xFFFF0000;
             o->ImageEffects().push_back(std::move(fx));
             // An empty rectangle and a negative value are both legal in an effect and must
             // survive, including the sign.
             o->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(
                 TKRVImageEffect::TEffectKind::Contrast, RectLTRB(0, 0, 0, 0), 10, -20));
             // The effects were pushed straight into the object's own list, so the object is told
             // about the change only now.
             o->UpdateImageEffects(false);
             // The crop ends at x = 52 and y = 33, inside the picture of 60 by 40.
             o->SetImageCliprect(QRectF(2, 3, 50, 30));
             o->SetImageBorderRadius(6);
             TPathData clip;
             clip.SetData(QStringLiteral("M0,0 L10,0 L10,10 Z"));
             o->SetImageClipShape(&clip);
             o->UpdateCliprect(false);
             o->SetSkewTopRight(QPointF(10, 5));
             o->UpdateSkewPoints(false);
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVImage>(c, "Image1");
             ASSERT_TRUE(o);
             ASSERT_TRUE(o->ImageData());
             // Crop, effects and skew are stored beside the picture. Its own bytes must stay those
             // of the first load, or the changes would be applied again to pixels that already
             // have them.
             EXPECT_EQ(*o->ImageData(), Png(60, 40, 0xFF3366CC));
             EXPECT_TRUE(Near(o->ImageCliprect(), QRectF(2, 3, 50, 30)));
             EXPECT_EQ(o->ImageBorderRadius(), 6);
             EXPECT_EQ(o->ImageClipShape().Count(), 4);
             EXPECT_TRUE(Near(o->SkewTopRight(), QPointF(10, 5)));
             // Only the top right corner was moved; the others must not pick up an offset on the
             // way.
             EXPECT_TRUE(Near(o->SkewTopLeft(), QPointF(0, 0)));
             ASSERT_EQ(o->ImageEffects().size(), 2u);
             // The expected effect is put together again because the comparison covers the whole
             // object. A value changed in Build has to be changed here too.
             TKRVImageEffect blur(TKRVImageEffect::TEffectKind::Blur, RectLTRB(5, 5, 30, 20), 4);
             blur.ShapeType = TKRVImageEffect::TShapeType::Ellipse;
             blur.OutlineWidth = 2;
             blur.OutlineColor = 0xFFFF0000;
             EXPECT_EQ(*o->ImageEffects()[0], blur);
             EXPECT_EQ(*o->ImageEffects()[1],
                       TKRVImageEffect(TKRVImageEffect::TEffectKind::Contrast, RectLTRB(0, 0, 0, 0), 10, -20));
         }},
        {"cursor",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVCursor>(c, "Cursor1");
             o->LoadFromData(Png(16, 16, 0xFF000000), QStringLiteral("arrow.png"));
             o->SetHotspot(QPointF(3, 4));
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVCursor>(c, "Cursor1");
             ASSERT_TRUE(o);
             EXPECT_TRUE(Near(o->Hotspot(), QPointF(3, 4)));
             EXPECT_FALSE(o->Bitmap().IsEmpty());
         }},
        {"web frame",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVWebFrame>(c, "Web1");
             o->LoadFromData(Png(32, 18, 0xFF202020), QStringLiteral("poster.png"));
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVWebFrame>(c, "Web1");
             ASSERT_TRUE(o);
             EXPECT_EQ(o->Bitmap().Width(), 32);
         }},
        {"svg picture",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVSvgImage>(c, "Svg1");
             ASSERT_TRUE(o->LoadFromData(SvgText, QStringLiteral("drawing.svg")));
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVSvgImage>(c, "Svg1");
             ASSERT_TRUE(o);
             // The source is compared as bytes: the drawing has to be kept as it was given, not
             // written anew from what was parsed.
             EXPECT_EQ(o->Source(), SvgText);
             EXPECT_EQ(o->ImageName(), QStringLiteral("drawing.svg"));
         }},
        {"audio",
         [](TKRVCanvas& c) {
             auto* o = Add<TKRVAudio>(c, "Audio1");
             // The bytes are no playable audio, so the case shows that the source is carried along
             // unread. The duration is therefore set by hand and has to come back from the
             // document.
             o->LoadFromData(QByteArray("ID3-not-really-audio"), QStringLiteral("voice.mp3"));
             o->SetDuration(12.25f);
             o->SetShowControls(true);
             o->SetPauseSounds(true);
             o->SetDucking(30);
         },
         [](TKRVCanvas& c) {
             auto* o = Find<TKRVAudio>(c, "Audio1");
             ASSERT_TRUE(o);
             EXPECT_EQ(o->Source(), QByteArray("ID3-not-really-audio"));
             EXPECT_EQ(o->SourceName(), QStringLiteral("voice.mp3"));
             EXPECT_FLOAT_EQ(o->Duration(), 12.25f);
             EXPECT_TRUE(o->ShowControls());
             EXPECT_TRUE(o->PauseSounds());
             EXPECT_EQ(o->Ducking(), 30);
         }},
    };
    return cases;
}

} // namespace

TEST(ObjectXmlClasses, EveryKindKeepsItsClassDataThroughADocument)
{
    // All kinds go onto one canvas and into one document, so class data that ends up at a
    // neighbouring object is found too.
    TKRVCanvas source;
    for (const TKindCase& c : KindCases()) {
        SCOPED_TRACE(c.Name);
        c.Build(source);
    }
    const QByteArray saved = SaveCanvas(source);
    TKRVCanvas loaded;
    QStringList errors;
    ASSERT_TRUE(Load(loaded, saved, &errors));
    // Loading can succeed although single objects failed, so the reports have to be empty as well.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    for (const TKindCase& c : KindCases()) {
        SCOPED_TRACE(c.Name);
        c.Check(loaded);
    }
    // Saving what was read gives the same document text again.
    TKRVCanvas again;
    // The second round is compared object by object with the same checks, not by the bytes of the
    // two documents. It finds values that survive one save but are lost or shifted by the next.
    ASSERT_TRUE(Load(again, SaveCanvas(loaded)));
    for (const TKindCase& c : KindCases()) {
        SCOPED_TRACE(c.Name);
        c.Check(again);
    }
}

TEST(ObjectXmlClasses, OlderElementForms)
{
    // HTML as the element's own text, a path with NAN, a default fill, a
    // line without end children, a text with a stored fill.
    const QByteArray objects
        = "<shape id='S' fill-type='default'>&lt;p&gt;Old text&lt;/p&gt;<path d='M0,0 LNAN,5 L5,NAN Z'/></shape>"
          "<line id='L' linestyle='bent'/>"
          "<text id='T' fill-type='color' fill='#FF0000'><text>&lt;p&gt;x&lt;/p&gt;</text></text>";
    TKRVCanvas canvas;
    ASSERT_TRUE(Load(canvas, Document(objects)));
    auto* s = Find<TKRVShape>(canvas, "S");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->PlainText().contains(QStringLiteral("Old text")));
    // A default fill is remembered as such, while the type it stands for reads as a plain colour.
    EXPECT_TRUE(s->FillDefault());
    EXPECT_EQ(s->FillType(), TFillType::Color);
    auto* p = dynamic_cast<TPath*>(s->Shape());
    ASSERT_TRUE(p);
    // The two points with NAN are kept: M, L, L and Z make 4. The bounds come from the usable
    // numbers, 0 and 5 on each axis, so a NAN neither removes its point nor spreads into the size.
    EXPECT_EQ(p->Data().Count(), 4);
    EXPECT_EQ(p->Data().GetBounds(), QRectF(0, 0, 5, 5));
    auto* l = Find<TKRVLine>(canvas, "L");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->LineStyle(), TKRVLine::TLineStyle::lsBent);
    // Without end children the caps have no stored size, which reads as the default size and not
    // as an error.
    EXPECT_EQ(l->StartCapSize(), TKRVLine::TLineCapSize::lcsDefault);
    auto* t = Find<TKRVText>(canvas, "T");
    ASSERT_TRUE(t);
    // The element names a red fill, but a text drops it on reading and stays without a fill.
    EXPECT_EQ(t->FillType(), TFillType::None);
}

TEST(ObjectXmlClasses, DamagedPicturesAreReportedAndTheRestIsRead)
{
    // A picture entry that is no picture, a missing entry, embedded Base64
    // data, and an old document's JPEG that is encoded again.
    QImage photo(20, 10, QImage::Format_RGB32);
    photo.fill(0xFF808080);
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(photo, jpeg, QStringLiteral("jpg"), 100);
    // Four pictures, each with its own way in: an entry with wrong content, an entry that is
    // absent from the container, Base64 data in the element, and a real JPEG entry.
    const QByteArray objects = "<image id='Bad' src='bad.png' rotation='30'/>"
                               "<image id='Missing' src='gone.png' opacity='0.5'/>"
                               "<image id='Inline' src=''><data>"
                               + Png(5, 4, 0xFF0000FF).toBase64()
                               + "</data></image>"
                                 "<image id='Old' src='old.jpg'/>";
    TKRVCanvas canvas;
    QStringList errors;
    ASSERT_TRUE(Load(canvas,
                     Document(objects, 102,
                              {{QStringLiteral("images/bad.png"), QByteArray("not a picture")},
                               {QStringLiteral("images/old.jpg"), jpeg.data()}}),
                     &errors));
    // Only the entry that cannot be decoded is reported. The absent entry of "Missing" gives an
    // empty picture and no message, so a second error here would mean that this rule has changed.
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error while reading object: Bad")));
    auto* bad = Find<TKRVImage>(canvas, "Bad");
    ASSERT_TRUE(bad);
    // The object stays on the canvas with its other attributes, even though its picture failed.
    EXPECT_FLOAT_EQ(bad->RotationAngle(), 30);
    auto* missing = Find<TKRVImage>(canvas, "Missing");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->Bitmap().IsEmpty());
    EXPECT_FLOAT_EQ(missing->Opacity(), 0.5f);
    auto* inline_ = Find<TKRVImage>(canvas, "Inline");
    ASSERT_TRUE(inline_);
    // The empty src does not stand in the way of the embedded data: the PNG of 5 by 4 pixels is
    // found in the child element.
    EXPECT_EQ(inline_->Bitmap().Width(), 5);
    auto* old = Find<TKRVImage>(canvas, "Old");
    ASSERT_TRUE(old && old->ImageData());
    EXPECT_EQ(old->Bitmap().Width(), 20);
    // The width is still 20 but the bytes differ from the entry, which shows that the JPEG was
    // encoded again for a document of version 102.
    EXPECT_NE(*old->ImageData(), jpeg.data());
}

// Seeds of the fuzz corpus: every kind with its class data, as a whole
// container and as the XML text alone, and the older element forms.
TEST(ObjectXmlClasses, DISABLED_WriteFuzzSeeds)
{
    TKRVCanvas source;
    for (const TKindCase& c : KindCases())
        c.Build(source);
    const QByteArray saved = SaveCanvas(source);
    WriteFuzzSeed(QStringLiteral("every-kind.pictx"), saved);
    TZipReader zip;
    // The container is opened again to take out its XML, so that the corpus also holds the text
    // without a zip around it.
    ASSERT_TRUE(zip.Open(saved));
    WriteFuzzSeed(QStringLiteral("every-kind.xml"), zip.Extract(QStringLiteral("image.xml")).Data);
}
