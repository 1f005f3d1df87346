// Exported SVG played in headless chromium: hover and click animations,
// the toggle scripts, initsvg and the lightbox. One node process checks all
// files (tests/browser/svg-export.js); a browser that cannot start fails.
#include "../browser/BrowserHarness.h"
#include "SvgTestExporter.h"

#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace BrowserHarness;

// Holds a canvas with a single frame as its only slide. Shapes are added first and Save exports
// them, so each test file gets its own builder.
class TSlideBuilder {
public:
    // The callers place the slide at (0, 0), so the coordinates of its shapes are also those of
    // the exported SVG and of the boxes measured in the browser.
    explicit TSlideBuilder(const QRectF& r)
    {
        slide_ = new TKRVFrame(&canvas);
        slide_->SetBoundsRect(r);
        slide_->SetIsFrame(true);
        canvas.SetBackgroundColor(0xFFFFFFFF);
    }
    // The parent is what puts a shape on the slide that Save writes. The rectangle outline gives
    // it an area that can be hovered, clicked and sampled for its colour.
    TKRVShape* Shape(const QString& name, const QRectF& r, TAlphaColor fill = 0xFF808080)
    {
        auto* s = new TKRVShape(&canvas);
        s->SetParent(slide_);
        s->SetName(name);
        s->SetBoundsRect(r);
        s->SetShape(new TRectangle());
        s->SetFillColor(fill);
        return s;
    }
    // The default duration is 0, unlike the 0.5 of the style tests, so a change takes effect at
    // once. Only the two scaled shapes ask for a transition.
    static TKRVAnimationItem* Item(TKRVObject* obj, TAnimationScope scope, TAnimationKind kind, const QString& trigger,
                                   float v1 = 0, float v2 = 0, int32_t v3 = 0, const QString& v4 = {},
                                   float duration = 0)
    {
        auto* item = new TKRVAnimationItem;
        item->Scope = scope;
        item->Kind = kind;
        item->Trigger = trigger;
        item->Value1 = v1;
        item->Value2 = v2;
        item->Value3 = v3;
        item->Value4 = v4;
        item->Duration = duration;
        obj->AddAnimationItem(item);
        return item;
    }
    // Writes slide 0 into Folder/Name and checks it with xmllint.
    void Save(const QString& folder, const QString& name)
    {
        TSvgTestExporter exporter(&canvas);
        const QString path = folder + QLatin1Char('/') + name;
        // ASSERT can only be used in a function returning void, and it leaves just this function:
        // the caller goes on, but a file that was not written is not linted.
        ASSERT_TRUE(exporter.SaveToSVG(path, 0));
        QString error;
        EXPECT_TRUE(XmlLint(path, error)) << name.toStdString() << ": " << error.toStdString();
    }

    TKRVCanvas canvas;

private:
    TKRVFrame* slide_;
};

void WriteText(const QString& path, const QString& text)
{
    QFile f(path);
    // The file is closed when f goes out of scope, so its content is complete on disk before the
    // browser is started.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

void WriteAnimations(const QString& folder)
{
    using S = TAnimationScope;
    using K = TAnimationKind;
    // Everything the "animations" results refer to is on this one slide. The shapes are kept apart
    // so that hovering or clicking one does not hit another.
    TSlideBuilder b(QRectF(0, 0, 400, 200));
    // Uses the rectangle and factors of the exact style test, so the rule checked there as text is
    // the one played here.
    auto* s1 = b.Shape(QStringLiteral("s1"), QRectF(10, 20, 100, 50));
    b.Item(s1, S::Hover, K::ScaleBy, QString(), 1.5f, 1.5f, 0, QString(), 0.4f);
    // Has no items of its own; it is only the trigger that switches the fill of g1.
    b.Shape(QStringLiteral("btn"), QRectF(10, 120, 40, 40));
    auto* g1 = b.Shape(QStringLiteral("g1"), QRectF(150, 120, 60, 60), 0xFFFF0000);
    // A linear gradient from blue to blue: its colour is the same on every pixel.
    b.Item(g1, S::Click, K::FillColor, QStringLiteral("btn"), 2, 0, int32_t(0xFF0000FF), QStringLiteral("4278190335"));
    // One trigger name is the end of the other, so "b-click" is also part of the text "ab-click".
    // A script that searched the class attribute for a plain substring would take one for the
    // other.
    auto* t1 = b.Shape(QStringLiteral("t1"), QRectF(250, 120, 20, 20));
    b.Item(t1, S::Click, K::Opacity, QStringLiteral("b"), 0.5f);
    b.Item(t1, S::Click, K::Opacity, QStringLiteral("ab"), 0.8f);
    b.Shape(QStringLiteral("b"), QRectF(300, 120, 20, 20));
    b.Shape(QStringLiteral("ab"), QRectF(330, 120, 20, 20));
    // The same geometry as in the style test for scaled objects: 50 x 20 at scale 2 covers 100 x
    // 40 from (250, 20).
    auto* sc = b.Shape(QStringLiteral("sc"), QRectF(250, 20, 50, 20));
    sc->SetScale(QPointF(2, 2));
    b.Item(sc, S::Hover, K::ScaleBy, QString(), 1.5f, 1.5f, 0, QString(), 0.3f);
    b.Save(folder, QStringLiteral("anim.svg"));
}

void WriteOffline(const QString& folder)
{
    TSlideBuilder b(QRectF(0, 0, 200, 100));
    // Only this shape carries the class; the one after it does not, which shows that hiding is not
    // applied to everything.
    b.Shape(QStringLiteral("h1"), QRectF(0, 0, 50, 50))->SetHtmlClasses(QStringLiteral("ztohideoffline"));
    b.Shape(QStringLiteral("v1"), QRectF(60, 0, 50, 50));
    b.Save(folder, QStringLiteral("offline.svg"));
}

void WriteLightbox(const QString& folder, int crossPort)
{
    TSlideBuilder b(QRectF(0, 0, 400, 300));
    // The 160 x 90 shape sets the 16:9 proportion that all expected lightbox boxes keep.
    auto* lb = b.Shape(QStringLiteral("lb"), QRectF(0, 0, 160, 90));
    lb->SetHref(QStringLiteral("target.html"));
    lb->SetHrefTarget(QStringLiteral("_lightbox"));
    // Contains a tag and an ampersand on purpose: the title has to reach the caption and the
    // iframe as these exact characters.
    lb->SetHrefTitle(QStringLiteral("<b>Title</b> & more"));
    b.Save(folder, QStringLiteral("lightbox.svg"));

    // The iframe has the size of the slide, 400 x 300, and no border or margin. A lightbox opened
    // inside it therefore has the same layout as in the standalone SVG.
    const QString frame = QStringLiteral("<iframe id=\"f\" src=\"%1\" width=\"400\" height=\"300\" style=\"border:0;display:block\"></iframe>");
    // The first placeholder takes the iframe, the second optional extra content. Both are passed
    // in one arg() call, which replaces them in a single pass.
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">%1%2</body></html>");
    WriteText(folder + QStringLiteral("/target.html"), QStringLiteral("<!DOCTYPE html><title>target</title><p>target</p>"));
    WriteText(folder + QStringLiteral("/page.html"), page.arg(frame.arg(QStringLiteral("lightbox.svg")), QString()));
    // The extra div has z-index 10000, just above the 9999 up to which the lightbox is placed in
    // the page.
    WriteText(folder + QStringLiteral("/high.html"),
              page.arg(frame.arg(QStringLiteral("lightbox.svg")),
                       QStringLiteral("<div style=\"position:absolute;left:500px;top:0;z-index:10000\">top</div>")));
    // The port is part of an origin, so an SVG from the second server is foreign to this page
    // although host and folder are the same.
    WriteText(folder + QStringLiteral("/cross.html"),
              page.arg(frame.arg(QStringLiteral("http://127.0.0.1:%1/lightbox.svg").arg(crossPort)), QString()));
    // Divs of the page and elements in a div's shadow root count; other
    // elements of the page and "auto" do not.
    WriteText(folder + QStringLiteral("/zindex.html"),
              QStringLiteral("<!DOCTYPE html><html><body>"
                             "<div style=\"position:relative;z-index:5\">a</div>"
                             "<div style=\"position:relative;z-index:auto\">b</div>"
                             "<span style=\"position:relative;z-index:5000\">c</span>"
                             "<div id=\"host\">d</div>"
                             "<script>const r=document.getElementById('host').attachShadow({mode:'open'});"
                             "r.innerHTML='<span style=\"position:relative;z-index:777\">e</span>';</script>"
                             "<script>%1</script></body></html>")
                  .arg(TKRVExporter::ScriptLine(TSvgScript::Lightbox)));
}

// The colour of the one-pixel PNG the driver sent.
QColor Pixel(const QJsonValue& base64)
{
    // If the data cannot be decoded the image stays null and an invalid colour is returned, which
    // equals none of the expected ones.
    QImage image;
    image.loadFromData(QByteArray::fromBase64(base64.toString().toLatin1()), "PNG");
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// Missing numbers become -1 instead of 0, so a box that was not delivered does not pass for one at
// the origin.
QRectF Box(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    return QRectF(o[QLatin1String("x")].toDouble(-1), o[QLatin1String("y")].toDouble(-1),
                  o[QLatin1String("width")].toDouble(-1), o[QLatin1String("height")].toDouble(-1));
}

// Expects a length with its unit, such as "97.5px", and cuts off the last two characters before
// converting.
double Px(const QJsonValue& v) { return v.toString().chopped(2).toDouble(); }

// Compared character by character with the overlay's style, so even a different order of the
// properties fails.
const char* const OverlayStyle = "position:fixed;z-index:99997;border:none;padding:0;margin:0;left:0;top:0;"
                                 "width:100%;height:100%;background:rgba(0,0,0,0.7)";

// The layout of an open lightbox: its content box (from the inline style)
// and caption.
void ExpectLightbox(const QJsonValue& state, const QRectF& expected, bool inForeignObject)
{
    const QJsonObject s = state.toObject();
    // Without a lightbox the checks below would only add a long list of follow-up failures. The
    // ASSERT ends this helper alone, so the remaining states are still examined by the test.
    ASSERT_FALSE(s.isEmpty()) << "no lightbox";
    EXPECT_EQ(s[QLatin1String("overlayStyle")].toString(), QLatin1String(OverlayStyle));
    EXPECT_EQ(s[QLatin1String("closeStyle")].toString(),
              QLatin1String("position:absolute;width:30px;height:30px;right:6px;top:6px;cursor:pointer;"
                            "font-family:Arial,Helvetica,sans-serif;font-size:36px;color:#FFFFFF;"));
    EXPECT_EQ(s[QLatin1String("closeText")].toString(), QString(QChar(0x2715)));
    EXPECT_EQ(s[QLatin1String("inForeignObject")].toBool(), inForeignObject);
    const QJsonObject body = s[QLatin1String("bodyStyle")].toObject();
    // Position and size are read from the inline style the script wrote, which makes them directly
    // comparable with the box calculated for the window.
    const QRectF box(Px(body[QLatin1String("left")]), Px(body[QLatin1String("top")]), Px(body[QLatin1String("width")]),
                     Px(body[QLatin1String("height")]));
    EXPECT_TRUE(Near(box, expected, 0.01)) << box.x() << " " << box.y() << " " << box.width() << " " << box.height();
    const QJsonObject frame = s[QLatin1String("iframe")].toObject();
    EXPECT_EQ(frame[QLatin1String("style")].toString(),
              QLatin1String("position:absolute;margin:0;padding:0;width:100%;height:100%"));
    EXPECT_EQ(frame[QLatin1String("src")].toString(), QLatin1String("target.html"));
    EXPECT_EQ(frame[QLatin1String("title")].toString(), QLatin1String("<b>Title</b> & more"));
    EXPECT_EQ(frame[QLatin1String("frameborder")].toString(), QLatin1String("0"));
    EXPECT_EQ(frame[QLatin1String("allow")].toString(), QLatin1String("autoplay"));
    EXPECT_EQ(frame[QLatin1String("allowfullscreen")].toString(), QLatin1String("true"));
    EXPECT_EQ(frame[QLatin1String("role")].toString(), QLatin1String("application"));
    // The title is text, never markup; the caption sits under the box.
    const QJsonObject title = s[QLatin1String("title")].toObject();
    EXPECT_EQ(title[QLatin1String("text")].toString(), QLatin1String("<b>Title</b> & more"));
    // Were the title inserted as markup, the <b> would count as one element. The default -1 keeps
    // a missing value from passing as 0.
    EXPECT_EQ(title[QLatin1String("elements")].toInt(-1), 0);
    EXPECT_EQ(title[QLatin1String("position")].toString(), QLatin1String("fixed"));
    EXPECT_EQ(title[QLatin1String("textAlign")].toString(), QLatin1String("center"));
    EXPECT_EQ(title[QLatin1String("color")].toString(), QLatin1String("rgb(255, 255, 255)"));
    // Left and width are compared with the content box as strings, so the caption follows the box
    // exactly; its top is the lower edge, 60 + 180 = 240 for the standalone case.
    EXPECT_EQ(title[QLatin1String("left")].toString(), body[QLatin1String("left")].toString());
    EXPECT_EQ(title[QLatin1String("width")].toString(), body[QLatin1String("width")].toString());
    EXPECT_NEAR(Px(title[QLatin1String("top")]), expected.bottom(), 0.01);
}

} // namespace

TEST(SvgExportBrowser, AnimationsScriptsAndLightboxPlayInChromium)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both servers offer the same folder on different ports, which makes two origins out of one
    // set of files. They must be running before the files are written, because cross.html contains
    // the port of the second one.
    THttpServer serverA(dir.path()), serverB(dir.path());
    ASSERT_NE(serverA.Port(), 0) << serverA.Error().toStdString();
    ASSERT_NE(serverB.Port(), 0) << serverB.Error().toStdString();
    WriteAnimations(dir.path());
    WriteOffline(dir.path());
    WriteLightbox(dir.path(), serverB.Port());

    QJsonObject output;
    QString error;
    // One run of the driver covers every page. Its results are the basis of everything below, so a
    // failure here ends the test.
    ASSERT_TRUE(RunNodeDriver(QStringLiteral("svg-export.js"), {dir.path(), serverA.Url(), serverB.Url()}, output, error))
        << error.toStdString();
    const QJsonObject results = output[QLatin1String("results")].toObject();
    const QJsonObject report = output[QLatin1String("report")].toObject();
    // An uncaught script error fails the test even if all measured values are right; the full
    // report is printed to show where it came from.
    EXPECT_TRUE(report[QLatin1String("pageErrors")].toArray().isEmpty())
        << QJsonDocument(report).toJson().toStdString();
    EXPECT_TRUE(report[QLatin1String("aborted")].toArray().isEmpty());

    // Hover plays the rule's transform about the object's centre.
    const QJsonObject a = results[QLatin1String("animations")].toObject();
    // The computed transform does not include the transform-origin, so the translation stays 10,
    // 20 in both states. That the shape grows about its centre only shows in the box below.
    EXPECT_EQ(a[QLatin1String("s1Rest")].toString(), QLatin1String("matrix(1, 0, 0, 1, 10, 20)"));
    EXPECT_EQ(a[QLatin1String("s1Hover")].toString(), QLatin1String("matrix(1.5, 0, 0, 1.5, 10, 20)"));
    // The centre is (60, 45) and the size grows to 150 x 75, so the box starts at (60 - 75, 45 -
    // 37.5) = (-15, 7.5).
    EXPECT_TRUE(Near(Box(a[QLatin1String("s1HoverBox")]), QRectF(-15, 7.5, 150, 75), 0.01));
    EXPECT_EQ(a[QLatin1String("s1Left")].toString(), QLatin1String("matrix(1, 0, 0, 1, 10, 20)"));
    // A scaled object rests where its transform attribute puts it, and
    // grows about its centre.
    EXPECT_TRUE(Near(Box(a[QLatin1String("scRestBox")]), QRectF(250, 20, 100, 40), 0.01));
    // The factor 1.5 on top of the scale 2 gives 150 x 60 about the unchanged centre (300, 40),
    // hence the corner (225, 10).
    EXPECT_TRUE(Near(Box(a[QLatin1String("scHoverBox")]), QRectF(225, 10, 150, 60), 0.01));
    // A click on the trigger shows the gradient, a second click the fill again.
    EXPECT_EQ(Pixel(a[QLatin1String("gradientRest")]), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(a[QLatin1String("gradientClicked")]), QColor(0, 0, 255));
    // The script appends its class to those the object already has; these must survive, since
    // other rules and scripts may depend on them.
    EXPECT_EQ(a[QLatin1String("g1Class")].toString(), QLatin1String("ztoitem shape btn-click"));
    EXPECT_EQ(Pixel(a[QLatin1String("gradientAgain")]), QColor(255, 0, 0));
    // Whole class tokens: "b" switches on beside "ab" and off again.
    EXPECT_EQ(a[QLatin1String("t1Both")].toString(), QLatin1String("ztoitem shape ab-click b-click"));
    // Switching "b" off must take away just that token and leave "ab-click" whole.
    EXPECT_EQ(a[QLatin1String("t1AbOnly")].toString(), QLatin1String("ztoitem shape ab-click"));

    // initsvg hides offline items from disk only.
    const QJsonObject o = results[QLatin1String("offline")].toObject();
    // The same file is opened once from disk and once over HTTP; only the first may hide the
    // marked item.
    EXPECT_EQ(o[QLatin1String("fileDisplay")].toString(), QLatin1String("none"));
    EXPECT_NE(o[QLatin1String("fileOtherDisplay")].toString(), QLatin1String("none"));
    EXPECT_NE(o[QLatin1String("httpDisplay")].toString(), QLatin1String("none"));

    // The lightbox of a 160 x 90 frame: standalone inside the SVG (400 x
    // 300), in a same-origin page of 800 x 600 and then 1000 x 500.
    const QJsonObject l = results[QLatin1String("lightbox")].toObject();
    // A margin of 40 leaves 320 x 220 of the 400 x 300. At 16:9 the width is the limit: 320 x 180,
    // centred at y = (300 - 180) / 2 = 60.
    ExpectLightbox(l[QLatin1String("standalone")], QRectF(40, 60, 320, 180), true);
    const QJsonObject standaloneClosed = l[QLatin1String("standaloneClosed")].toObject();
    // The defaults are chosen to fail: a missing entry reads as an overlay that is still open, and
    // a missing count as -1. After closing, the foreignObject that held the lightbox must be gone
    // too.
    EXPECT_FALSE(standaloneClosed[QLatin1String("overlay")].toBool(true));
    EXPECT_EQ(standaloneClosed[QLatin1String("foreignObjects")].toInt(-1), 0);
    // In the page the window counts, not the iframe: 800 - 80 = 720 wide, 720 * 9 / 16 = 405 high,
    // and (600 - 405) / 2 = 97.5 from the top.
    ExpectLightbox(l[QLatin1String("samePage")], QRectF(40, 97.5, 720, 405), false);
    // Now the height is the limit: 500 - 80 = 420, which makes the box about 746.67 wide and
    // leaves it at x = 126.67. The open lightbox has to follow the new window size.
    ExpectLightbox(l[QLatin1String("samePageResized")], QRectF(40 + (920 - 420 * 16.0 / 9) / 2, 40, 420 * 16.0 / 9, 420),
                   false);
    EXPECT_FALSE(l[QLatin1String("samePageClosed")].toObject()[QLatin1String("overlay")].toBool(true));
    // When the page hosts the lightbox, the SVG in the frame must not show a second one.
    EXPECT_FALSE(l[QLatin1String("samePageFrameOverlay")].toBool(true));
    // Above z-index 9999, or in a page of another origin, the SVG hosts it.
    EXPECT_FALSE(l[QLatin1String("highPage")].toBool(true));
    // The box is again that of the standalone SVG, because only the 400 x 300 of the iframe are
    // available.
    ExpectLightbox(l[QLatin1String("highFrame")], QRectF(40, 60, 320, 180), true);
    EXPECT_FALSE(l[QLatin1String("crossPage")].toBool(true));
    ExpectLightbox(l[QLatin1String("crossFrame")], QRectF(40, 60, 320, 180), true);

    const QJsonObject z = results[QLatin1String("zindex")].toObject();
    // Of the values 5, 777 and 5000 in zindex.html the last belongs to a span of the page itself
    // and is skipped, so the one in the shadow root wins.
    EXPECT_EQ(z[QLatin1String("highest")].toInt(-1), 777);
    EXPECT_EQ(z[QLatin1String("empty")].toInt(-1), 0);
}
