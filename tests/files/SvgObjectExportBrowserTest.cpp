// The object writer's files in headless chromium: a slide holding every kind
// the writer draws looks as our own render of it; link scripts hand over
// exactly the document's values; nested SVG pictures from outside run
// nothing; embedded pictures (a GIF with an effect too) decode.
#include "SvgObjectExportFixture.h"

#include "../browser/BrowserHarness.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCursor.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVText.h"
#include "model/KRVWebFrame.h"
#include "platform/BitmapCodec.h"

#include <QJsonArray>
#include <QPainter>

namespace {

// Draws a test picture whose parts scale with its size, so cropping, stretching or skewing it
// moves visible edges. At 400 by 300 the blue band is 60 high, and the orange block starts at (40,
// 100) and measures 133 by 150. The extension picks the format it is encoded in.
QByteArray Screenshot(int w, int h, const char* ext)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(240, 240, 235));
    QPainter p(&image);
    p.fillRect(0, 0, w, h / 5, QColor(40, 70, 160));
    p.fillRect(w / 10, h / 3, w / 3, h / 2, QColor(220, 120, 30));
    p.setBrush(QColor(30, 150, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(w / 2, h / 3, w / 3, h / 2));
    // The painter has to finish before the image is encoded, because it may still be holding
    // drawing operations.
    p.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, QString::fromLatin1(ext));
    return buffer.data();
}

// Sets the outline only; the fill stays as the object had it.
void Solid(TKRVObject* o, float thickness, TAlphaColor color, TStrokeDash dash = TStrokeDash::Solid)
{
    o->Stroke().SetKind(TBrushKind::Solid);
    o->Stroke().SetThickness(thickness);
    o->Stroke().SetColor(color);
    o->Stroke().SetDash(dash);
}

// A plain filled rectangle with its outline switched off. Callers change fill, scale or shadow on
// the returned object, and without a parent it goes where the fixture puts objects by default.
TKRVMarker* Box(TSvgSlide& s, const QString& name, const QRectF& r, TAlphaColor fill, TKRVObject* parent = nullptr)
{
    auto* m = s.Add<TKRVMarker>(name, r, parent);
    m->SetShape(new TRectangle(m));
    m->Stroke().SetKind(TBrushKind::None);
    m->SetFillType(TFillType::Color);
    m->SetFillColor(fill);
    return m;
}

// Writes the file into the folder, checks it with xmllint and runs the
// driver over the folder.
QJsonObject RunDriver(const QString& folder)
{
    QJsonObject out;
    QString error;
    // A failing driver is recorded but doesn't stop the test. The results are then an empty
    // object, so callers must read values in a way that makes a missing one fail.
    EXPECT_TRUE(BrowserHarness::RunNodeDriver(QStringLiteral("svg-objects.js"), {folder}, out, error)) << error.toStdString();
    return out.value(QStringLiteral("results")).toObject();
}

// The file name is more than a label: the tests look up the driver's results under its base name,
// so "links.svg" is read back as "links".
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QString error;
    EXPECT_TRUE(BrowserHarness::XmlLint(path, error)) << error.toStdString();
}

} // namespace

TEST(SvgObjectExportBrowser, FidelitySlideLooksAsOurRender)
{
    // Builds one slide, renders it with the canvas, exports it and has the browser draw the
    // export. The two pictures are then compared object by object, so a failure names the object
    // that looks different.
    TSvgSlide s;
    s.canvas.SetBackgroundColor(0xFFFFFFFF);
    std::vector<TKRVObject*> checked;
    // Returns its argument so that it can wrap a creation in place. The list holds plain pointers,
    // so changes made to an object after this call still count: the comparison runs once the slide
    // is complete.
    auto check = [&](auto* o) {
        checked.push_back(o);
        return o;
    };

    // Lines with caps and dashes.
    auto* arrow = s.Add<TKRVLine>(QStringLiteral("Arrow"), QRectF(20, 20, 220, 2));
    Solid(arrow, 4, 0xFF1E5AA8);
    arrow->SetStartCap(TKRVLine::TLineCap::lcCircle);
    arrow->SetEndCap(TKRVLine::TLineCap::lcArrow);
    arrow->SetEndCapSize(TKRVLine::TLineCapSize::lcsLarge);
    // Called after the caps are set, so that the path drawn takes them into account; the same
    // order is kept for the dashed line below.
    arrow->UpdatePath();
    check(arrow);
    auto* dashed = s.Add<TKRVLine>(QStringLiteral("Dashed"), QRectF(20, 60, 220, 2));
    Solid(dashed, 3, 0xFFC0392B, TStrokeDash::Dash);
    dashed->SetMiddleOffset(20);
    dashed->SetEndCap(TKRVLine::TLineCap::lcDiamond);
    dashed->UpdatePath();
    check(dashed);

    // Each fill kind.
    check(Box(s, QStringLiteral("Colour"), QRectF(260, 20, 80, 50), 0xFF2ECC71));
    TKRVMarker* linear = check(Box(s, QStringLiteral("Linear"), QRectF(350, 20, 80, 50), 0xFFE74C3C));
    linear->SetFillType(TFillType::GradientLinear);
    linear->SetFillColor2(0xFF3498DB);
    linear->SetFillGradientDirection(0);
    // The document paints a radial gradient's second colour at the centre.
    TKRVMarker* radial = check(Box(s, QStringLiteral("Radial"), QRectF(440, 20, 80, 50), 0xFFFFFFFF));
    radial->SetFillType(TFillType::GradientRadial);
    radial->SetFillColor2(0xFF8E44AD);
    auto* pictureFill = s.Add<TKRVShape>(QStringLiteral("PictureFill"), QRectF(530, 20, 120, 80));
    auto* ellipse = new TEllipse(pictureFill);
    pictureFill->SetShape(ellipse);
    pictureFill->Stroke().SetKind(TBrushKind::None);
    // The fill picture has exactly the size of the shape, 120 by 80, so scaling adds no
    // differences of its own.
    pictureFill->LoadFillBitmapFromData(Screenshot(120, 80, "png"), QStringLiteral("fill.png"));
    pictureFill->SetFillType(TFillType::Bitmap);
    check(pictureFill);

    // Callouts, a step badge, a spotlight and a marker.
    auto* callout = s.Add<TKRVCalloutShape>(QStringLiteral("Callout"), QRectF(30, 110, 160, 70));
    callout->SetShape(new TRectangle(callout));
    callout->SetFillType(TFillType::Color);
    callout->SetFillColor(0xFFFFF3B0);
    Solid(callout, 2, 0xFF7F6000);
    callout->SetPointerPoint(0, QPointF(200, 100));
    check(callout);
    auto* step = s.Add<TKRVStepCallout>(QStringLiteral("Step"), QRectF(260, 110, 50, 50));
    step->SetStepType(TStepType::StepDropEye);
    step->SetFillType(TFillType::Color);
    step->SetFillColor(0xFFD35400);
    Solid(step, 2, 0xFFFFFFFF);
    check(step);
    auto* marker = s.Add<TKRVMarker>(QStringLiteral("Marker"), QRectF(330, 110, 120, 40));
    marker->SetShape(new TEllipse(marker));
    Solid(marker, 4, 0xFFE74C3C);
    check(marker);

    // Pictures: crop with border, clip outline, effect, skew; a cursor.
    const QByteArray shot = Screenshot(400, 300, "png");
    auto* cropped = s.Add<TKRVImage>(QStringLiteral("Cropped"), QRectF(30, 200, 160, 100));
    ASSERT_TRUE(cropped->LoadFromData(shot, QStringLiteral("shot.png")));
    // Cuts 320 by 200 out of the 400 by 300 picture. That is the proportion of the 160 by 100
    // bounds, so the cropped part is shrunk evenly to half its size.
    cropped->SetImageCliprect(RectFromLTRB(40, 60, 360, 260));
    cropped->UpdateCliprect(true);
    cropped->SetBoundsRect(QRectF(30, 200, 160, 100));
    Solid(cropped, 4, 0xFF2C3E50);
    cropped->SetImageBorderRadius(6);
    check(cropped);
    auto* clipped = s.Add<TKRVImage>(QStringLiteral("Clipped"), QRectF(210, 200, 120, 90));
    ASSERT_TRUE(clipped->LoadFromData(shot, QStringLiteral("shot.png")));
    clipped->SetBoundsRect(QRectF(210, 200, 120, 90));
    TPathData oval;
    // The outline is 4 by 3, the same proportion as the picture and its bounds of 120 by 90.
    oval.AddEllipse(QRectF(0, 0, 4, 3));
    clipped->SetImageClipShape(&oval);
    clipped->UpdateCliprect(true);
    check(clipped);
    auto* effect = s.Add<TKRVImage>(QStringLiteral("Effect"), QRectF(350, 200, 120, 90));
    ASSERT_TRUE(effect->LoadFromData(Screenshot(120, 90, "jpg"), QStringLiteral("photo.jpg")));
    effect->SetBoundsRect(QRectF(350, 200, 120, 90));
    // Inverts the top left quarter only, 60 by 45 of 120 by 90, so changed and unchanged pixels
    // are both compared. The effect is pushed straight into the list, and the rebuild that follows
    // brings it into the bitmap.
    effect->ImageEffects().push_back(
        std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Invert, RectLTRB(0, 0, 60, 45)));
    effect->RebuildBitmap();
    check(effect);
    auto* skewed = s.Add<TKRVImage>(QStringLiteral("Skewed"), QRectF(490, 200, 120, 90));
    ASSERT_TRUE(skewed->LoadFromData(Screenshot(120, 90, "png"), QStringLiteral("skew.png")));
    skewed->SetBoundsRect(QRectF(490, 200, 120, 90));
    // Two opposite corners are moved by different amounts, so the result is neither a plain shift
    // nor a scaling of the picture.
    skewed->SetSkewPoint(TKRVCustomImage::SkewTopLeftIndex, QPointF(15, 10));
    skewed->SetSkewPoint(TKRVCustomImage::SkewBottomRightIndex, QPointF(10, 5));
    skewed->UpdateSkewPoints(false);
    check(skewed);
    auto* cursor = s.Add<TKRVCursor>(QStringLiteral("Pointer"), QRectF(630, 200, 32, 32));
    ASSERT_TRUE(cursor->LoadFromData(Screenshot(32, 32, "png"), QStringLiteral("cursor.png")));
    cursor->SetBoundsRect(QRectF(630, 200, 32, 32));
    check(cursor);

    // A web frame with its play button, and an SVG picture.
    auto* web = s.Add<TKRVWebFrame>(QStringLiteral("Video"), QRectF(30, 320, 240, 135));
    ASSERT_TRUE(web->LoadFromData(Screenshot(320, 180, "jpg"), QStringLiteral("poster.jpg")));
    web->SetBoundsRect(QRectF(30, 320, 240, 135));
    // This class is what asks for the play button over the poster picture.
    web->SetHtmlClasses(QStringLiteral("playbutton"));
    check(web);
    auto* svgPicture = s.Add<TKRVSvgImage>(QStringLiteral("Vector"), QRectF(290, 320, 120, 60));
    ASSERT_TRUE(svgPicture->LoadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"30\">"
                                         "<rect width=\"60\" height=\"30\" fill=\"#16A085\"/>"
                                         "<circle cx=\"30\" cy=\"15\" r=\"10\" fill=\"#F1C40F\"/></svg>",
                                         QStringLiteral("vector.svg")));
    // The drawing is 60 by 30 and is shown at twice that size, so the nested picture's scaling is
    // compared as well.
    svgPicture->SetSize(120, 60);
    check(svgPicture);

    // A rotated group, a scaled rotated object, shadows at the strength the
    // file writes, a hidden and a half-transparent object.
    auto* group = s.Add<TKRVGroup>(QStringLiteral("Group"), QRectF(440, 320, 120, 80));
    // The children's rectangles are relative to the group and lie on its diagonal, which leaves
    // two empty corners. Only the group is checked: its area covers both children, and its
    // rotation must carry them along.
    Box(s, QStringLiteral("InGroup1"), QRectF(0, 0, 60, 40), 0xFF27AE60, group);
    Box(s, QStringLiteral("InGroup2"), QRectF(60, 40, 60, 40), 0xFF2980B9, group);
    group->SetRotationAngle(20);
    check(group);
    auto* turned = Box(s, QStringLiteral("Turned"), QRectF(600, 330, 60, 40), 0xFFF39C12);
    turned->SetScale(QPointF(1.5, 1.5));
    turned->SetRotationAngle(30);
    check(turned);
    auto* shadowed = Box(s, QStringLiteral("Shadowed"), QRectF(40, 490, 100, 60), 0xFF1ABC9C);
    shadowed->SetShadow(true);
    shadowed->ShadowEffect()->SetOpacity(0.5f);
    shadowed->ShadowEffect()->SetDistance(6);
    check(shadowed);
    auto* redShadow = Box(s, QStringLiteral("RedShadow"), QRectF(180, 490, 100, 60), 0xFFECF0F1);
    redShadow->SetShadow(true);
    redShadow->ShadowEffect()->SetOpacity(0.5f);
    redShadow->ShadowEffect()->SetShadowColor(0xFFFF0000);
    check(redShadow);
    Box(s, QStringLiteral("Hidden"), QRectF(320, 490, 100, 60), 0xFF000000)->SetDisplay(false);
    // The opacity is set after the object joins the list, which works because the list keeps the
    // pointer and not a state.
    check(Box(s, QStringLiteral("Half"), QRectF(460, 490, 100, 60), 0xFF000000))->SetOpacity(0.5f);
    auto* spot = s.Add<TKRVSpotlight>(QStringLiteral("Spot"), QRectF(600, 440, 180, 140));
    spot->SetShape(new TEllipse(spot));
    spot->SetFillType(TFillType::Color);
    spot->SetFillColor(0x99000000);
    spot->Stroke().SetKind(TBrushKind::None);
    // In the object's own coordinates this is the middle of its 180 by 140 area, which is (690,
    // 510) on the slide.
    spot->SetSpotlightCenter(QPointF(90, 70));
    spot->SetSpotlightSize(QPointF(40, 30));
    check(spot);

    // Text kinds: a text box and a filled shape with text.
    auto* note = s.Add<TKRVText>(QStringLiteral("Note"), QRectF(465, 105, 180, 60));
    note->SetPlainText(QStringLiteral("Click Save"));
    check(note);
    auto* label = s.Add<TKRVShape>(QStringLiteral("Label"), QRectF(660, 105, 130, 60));
    label->SetShape(new TRectangle(label));
    label->SetFillType(TFillType::Color);
    label->SetFillColor(0xFFD6EAF8);
    label->Stroke().SetKind(TBrushKind::None);
    label->SetPlainText(QStringLiteral("Step 2"));
    check(label);

    const TBitmap ours = s.canvas.RenderFrameBitmap(0, 800, 600);
    QTemporaryDir dir;
    // The returned text isn't needed here; the call also fills s.bytes, which is what goes to the
    // file.
    s.Export();
    WriteFile(dir.filePath(QStringLiteral("fidelity.svg")), s.bytes);
    const QJsonObject results = RunDriver(dir.path());
    ASSERT_TRUE(results.value(QStringLiteral("fidelity")).toBool());
    // The driver leaves its screenshot in the same folder. The size check below is a condition for
    // the pixel loop, which uses the same coordinates in both images.
    QImage theirs(dir.filePath(QStringLiteral("fidelity.png")));
    ASSERT_EQ(theirs.size(), QSize(800, 600));
    theirs = theirs.convertToFormat(QImage::Format_ARGB32);
    const QImage mine = ours.Image().convertToFormat(QImage::Format_ARGB32);
    mine.save(dir.filePath(QStringLiteral("ours.png")));

    for (TKRVObject* o : checked) {
        // The object's own rectangle carried through its scale and rotation, widened to whole
        // pixels and cut to the slide. For a turned object this is the box around it, so some
        // background is compared too, while anything drawn outside the rectangle isn't.
        const QRect area = o->AbsoluteMatrix().mapRect(o->LocalRect()).toAlignedRect() & QRect(0, 0, 800, 600);
        int differ = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                // A pixel counts once if any one of its channels is off by more than 48. A
                // difference of exactly 48 still passes, which leaves room for smoothed edges and
                // lossy pictures.
                const QRgb a = mine.pixel(x, y), b = theirs.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48
                    || std::abs(qBlue(a) - qBlue(b)) > 48)
                    ++differ;
            }
        // An area cut away completely would divide by zero, so it counts as no difference. For the
        // Colour box the area is 80 by 50, or 4000 pixels, and the limit of 0.02 lets 80 of them
        // differ.
        const double share = area.isEmpty() ? 0 : double(differ) / (area.width() * area.height());
        // Glyph edges are rasterised by two different engines; where the
        // lines of text lie is checked by the text export's own tests.
        const double allowed = dynamic_cast<TKRVTextShape*>(o) ? 0.08 : 0.02;
        EXPECT_LE(share, allowed) << o->Name().toStdString() << ": " << differ << " of " << area.width() * area.height()
                               << " pixels differ (" << dir.path().toStdString() << ")";
    }
    // Keeps the folder after a failure, with the SVG and both pictures in it, since the failure
    // message gives its path.
    if (HasFailure())
        dir.setAutoRemove(false);
}

TEST(SvgObjectExportBrowser, LinkScriptsHandOverTheDocumentsValues)
{
    // The text has to survive two layers, a script string inside an XML attribute. It holds both
    // kinds of quote, a backslash, a comma, markup and a closing script tag. A raw CR LF would be
    // turned into blanks by the XML reader, and U+2028 was a line end inside script strings before
    // ES2019.
    const QString hostile = QStringLiteral("http://a.example/?q='x'&y=\"z\"<w>,v\\</script>\u2028\r\n");
    TSvgSlide s;
    // The four boxes cover the ways a link can open: no target sets the address, a named target
    // opens a window, "_lightbox" calls the lightbox, and a link with a click item has to do two
    // things.
    Box(s, QStringLiteral("Here"), QRectF(0, 0, 10, 10), 0xFF000000)->SetHref(hostile);
    auto* there = Box(s, QStringLiteral("There"), QRectF(0, 0, 10, 10), 0xFF000000);
    there->SetHref(hostile);
    there->SetHrefTarget(QStringLiteral("it's \"new\", <b>"));
    auto* light = Box(s, QStringLiteral("Light"), QRectF(0, 0, 10, 10), 0xFF000000);
    light->SetHref(hostile);
    light->SetHrefTarget(QStringLiteral("_lightbox"));
    light->SetHrefTitle(QStringLiteral("Don't \"say\" </script>, & <i>"));
    auto* toggled = Box(s, QStringLiteral("Toggled"), QRectF(0, 0, 10, 10), 0xFF000000);
    toggled->SetHref(hostile);
    auto* item = new TKRVAnimationItem();
    item->Scope = TAnimationScope::Click;
    item->Kind = TAnimationKind::Opacity;
    toggled->AddAnimationItem(item);

    QTemporaryDir dir;
    s.Export();
    WriteFile(dir.filePath(QStringLiteral("links.svg")), s.bytes);
    const QJsonObject links = RunDriver(dir.path()).value(QStringLiteral("links")).toObject();
    // An id the driver didn't report gives an empty array, which differs from every expected list
    // and therefore fails.
    auto calls = [&](const char* id) { return links.value(QLatin1String(id)).toArray(); };
    auto call = [](std::initializer_list<QJsonValue> values) { return QJsonArray(values); };

    // Each entry is one recorded call, the kind first and then its arguments. Comparing with the
    // original strings shows that nothing was lost or still escaped after the browser decoded
    // them.
    EXPECT_EQ(calls("Here"), QJsonArray({call({QStringLiteral("href"), hostile})}));
    EXPECT_EQ(calls("There"),
              QJsonArray({call({QStringLiteral("open"), hostile, QStringLiteral("it's \"new\", <b>")})}));
    EXPECT_EQ(calls("Light"), QJsonArray({call({QStringLiteral("lightbox"), hostile, 800, 600,
                                                 QStringLiteral("Don't \"say\" </script>, & <i>")})}));
    // The order counts: the link's address is set first and the class toggled second, both from a
    // single click.
    EXPECT_EQ(calls("Toggled"), QJsonArray({call({QStringLiteral("href"), hostile}),
                                            call({QStringLiteral("toggle"), QStringLiteral("Toggled"),
                                                  QStringLiteral("Toggled-click")})}));
}

TEST(SvgObjectExportBrowser, HostileNestedSvgRunsNothing)
{
    TSvgSlide s;
    auto* svgPicture = s.Add<TKRVSvgImage>(QStringLiteral("Hostile"), QRectF(0, 0, 100, 100));
    // Six numbered alerts, one for each way a script could start: the load handler, a script
    // element, a link address, two mouse handlers and the error handler of a picture that can't
    // load.
    ASSERT_TRUE(svgPicture->LoadFromData(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" "
        "height=\"100\" onload=\"alert(1)\"><script>alert(2)</script>"
        "<a xlink:href=\"javascript:alert(3)\"><rect width=\"100\" height=\"100\" fill=\"red\" onclick=\"alert(4)\" "
        "onmouseover=\"alert(5)\"/></a><image href=\"x\" onerror=\"alert(6)\"/></svg>",
        QStringLiteral("hostile.svg")));
    svgPicture->SetSize(100, 100);
    QTemporaryDir dir;
    s.Export();
    WriteFile(dir.filePath(QStringLiteral("hostile.svg")), s.bytes);
    const QJsonObject hostile = RunDriver(dir.path()).value(QStringLiteral("hostile")).toObject();
    // The default of -1 makes a missing result fail. With a default of 0, a driver that reported
    // nothing would look like a file that ran nothing.
    EXPECT_EQ(hostile.value(QStringLiteral("dialogs")).toInt(-1), 0);
    EXPECT_EQ(hostile.value(QStringLiteral("scripts")).toInt(-1), 0);
}

TEST(SvgObjectExportBrowser, EmbeddedPicturesDecodeAGifWithAnEffectToo)
{
    TSvgSlide s;
    auto* gif = s.Add<TKRVImage>(QStringLiteral("Gif"), QRectF(0, 0, 80, 60));
    ASSERT_TRUE(gif->LoadFromData(Screenshot(80, 60, "gif"), QStringLiteral("anim.gif")));
    gif->SetBoundsRect(QRectF(0, 0, 80, 60));
    // Inverts one quarter of the GIF, so its bitmap no longer matches the bytes that were loaded.
    // The file must still carry it as image/gif data.
    gif->ImageEffects().push_back(
        std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Invert, RectLTRB(0, 0, 40, 30)));
    gif->RebuildBitmap();
    auto* tif = s.Add<TKRVImage>(QStringLiteral("Tif"), QRectF(100, 0, 80, 60));
    // Chromium doesn't decode TIFF, so the check on the second picture only holds if the export
    // writes this one in another format.
    ASSERT_TRUE(tif->LoadFromData(Screenshot(80, 60, "tif"), QStringLiteral("scan.tif")));
    tif->SetBoundsRect(QRectF(100, 0, 80, 60));
    QTemporaryDir dir;
    const QString svg = s.Export();
    EXPECT_TRUE(svg.contains(QLatin1String("xlink:href=\"data:image/gif;base64,")));
    WriteFile(dir.filePath(QStringLiteral("pictures.svg")), s.bytes);
    const QJsonObject pictures = RunDriver(dir.path()).value(QStringLiteral("pictures")).toObject();
    // The driver numbers the pictures from 1, here the GIF and then the TIFF, and reports the
    // decoded width and height. A picture the browser couldn't decode wouldn't give 80 by 60.
    EXPECT_EQ(pictures.value(QStringLiteral("image:1")).toArray(), QJsonArray({80, 60}));
    EXPECT_EQ(pictures.value(QStringLiteral("image:2")).toArray(), QJsonArray({80, 60}));
}
