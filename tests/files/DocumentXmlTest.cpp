// The document level of "image.xml": settings, theme, style sheet, scripts
// and background as written and as read from older or other writers, the
// version rules, object attribute reading rules and the XML parser's
// handling of document type declarations.
#include "DocumentBytes.h"
#include "TestSupport.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ZipReader.h"
#include "files/ZipWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVGroup.h"
#include "model/KRVLink.h"
#include "model/KRVShadowEffect.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

#include "FuzzSeeds.h"

namespace {

using TImages = QList<std::pair<QString, QByteArray>>;

// What remains of a load once its reader is gone. LoadXml packs XML and pictures into a container,
// LoadContainer reads it and fills this in, and the test then checks the canvas. Drops names the
// parts that the document held but the caller had not asked for.
struct TLoad {
    bool Ok = false;
    QString Error;
    TKRVReader::TReadProps Drops;
};
constexpr auto AllProps = TKRVReader::AllFrames | TKRVReader::Animations | TKRVReader::Background;

// The data is taken by value because QBuffer needs a modifiable array. Unlike LoadCanvas, this
// records no test failure of its own, so callers must check Ok.
TLoad LoadContainer(TKRVCanvas& canvas, QByteArray data, TKRVReader::TReadProps props = AllProps)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TKRVReader reader(&canvas);
    reader.SetReadProps(props);
    TLoad r;
    r.Ok = reader.LoadFromStream(buffer);
    r.Error = reader.ErrorString();
    r.Drops = reader.ReadDrops();
    return r;
}

// Reads a container of this XML and these "images/" entries into the canvas.
TLoad LoadXml(TKRVCanvas& canvas, const QByteArray& xml, const TImages& images = {},
              TKRVReader::TReadProps props = AllProps)
{
    // The container is built by hand and not by TKRVWriter, so a test can feed in attributes,
    // versions and spellings that the writer would not produce.
    TZipWriter zip;
    zip.AddEntry(QStringLiteral("image.xml"), xml, TZipWriter::TMethod::Deflated);
    for (const auto& [name, bytes] : images)
        zip.AddEntry(QStringLiteral("images/") + name, bytes, TZipWriter::TMethod::Stored);
    return LoadContainer(canvas, zip.Finish(), props);
}

// Gives the XML text as it lies in the container, so that tests can look for the exact spelling of
// an attribute.
QByteArray DocumentXml(const QByteArray& container)
{
    TZipReader zip;
    EXPECT_TRUE(zip.Open(container));
    return zip.Extract(QStringLiteral("image.xml")).Data;
}

// The XML written for a canvas, up to the objects: root, settings, variables,
// styles and script.
QByteArray DocumentLevel(TKRVCanvas& canvas)
{
    // Objects are cut off so that two canvases can be compared by their settings alone.
    const QByteArray xml = DocumentXml(SaveCanvas(canvas));
    return xml.left(xml.indexOf("<objects"));
}

// The picture is 6 pixels wide, which the background tests use to tell that it was decoded.
QByteArray Picture(const char* format, QRgb color)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, QLatin1String(format));
    return buffer.data();
}

// Several values differ on purpose from what a document without settings gives, such as JPEG
// quality 80 against 95 and page scale 150 against 100. A field lost on the way then shows up as a
// changed value.
void SetEverySetting(TKRVCanvas& c)
{
    c.SetSize(1280, 720);
    c.SetFrameAlign(TKRVFrameAlign::fmZigZag);
    c.SetBackgroundColor(0x80FF8000);
    c.SetBackgroundMode(TKRVCanvas::TBackgroundMode::Tile);
    // This and the other fractions below, such as 0.25, 12.5 and 3.25, are exact in binary and
    // need at most two decimals. Four written decimals therefore hold them without rounding, and a
    // difference after loading is a real loss.
    c.SetBackgroundSize(1.5f);
    c.SetBackgroundDistance(70);
    c.SetBackgroundOpacity(0.25f);
    c.SetBackgroundImageName(QStringLiteral("sky.png"));
    c.BackgroundImageData() = Picture("png", 0xFF3366CC);
    c.SetBackgroundAudioName(QStringLiteral("song.mp3"));
    c.BackgroundAudioData() = QByteArray("ID3 audio bytes");
    c.SetBackgroundAudioVolume(35);
    c.SetBackgroundAudioStart(TKRVCanvas::TBackgroundAudioPlay::AutoplayOnly);
    c.SetBackgroundAudioLoop(false);

    TKRVCanvasConfig& k = c.Config();
    k.Language = QStringLiteral("de");
    // Quotes, an ampersand and angle brackets must all be escaped inside an attribute and come
    // back unchanged.
    k.MetaTitle = QStringLiteral("Title \"quoted\" & <b>");
    k.MetaDescription = QStringLiteral("One line\nsecond");
    k.MetaURL = QStringLiteral("https://example.com/a?b=1&c=2");
    k.MetaImage = QStringLiteral("https://example.com/p.png");
    k.MetaPublisher = QStringLiteral("Publisher");
    k.MetaTwitterName = QStringLiteral("@name");
    // The empty entry in the middle must survive as an entry of its own, so the list keeps three
    // elements.
    k.CustomHeaderTags = {QStringLiteral("<meta name=\"a\" content=\"b\">"), QString(), QStringLiteral("<link>")};
    // Only the first equals sign separates name from value: the second variable is "mode" with the
    // value "dark=night".
    k.PlayerVariables = {QStringLiteral("speed=2"), QStringLiteral("mode=dark=night")};
    k.Loop = false;
    k.EnableKeys = false;
    k.PushHistory = false;
    k.BackButtonUseHistory = false;
    k.MaskViewport = true;
    k.MaskViewportColor = 0x80112233;
    k.ExportShadows = true;
    k.AutosizeOnSave = true;
    k.DefaultAudioLevel = 55;
    k.DefaultGotoTime = 0.5f;
    k.DefaultStayTime = 12.5f;
    k.AutoPlayAfter = 3.25f;
    k.MaxImageSize = 1.75f;
    k.JPEGQuality = 80;
    k.PageScale = 150;
    k.PDFSlidesPerPage = QPoint(12, 3);
    k.LastOutputFormat = 4;
    k.HtmlSkinFile = QStringLiteral("skin.xml");
    k.HtmlOutputFile = QStringLiteral("/out/a.html");
    k.PDFOutputFile = QStringLiteral("/out/a.pdf");
    k.ImagesOutputFile = QStringLiteral("/out/a.png");
    k.GIFOutputFile = QStringLiteral("/out/a.gif");
    k.VellumoOutputFile = QStringLiteral("/out/a.epub");

    TKRVCanvasColorScheme& s = c.ColorScheme();
    s.BackgroundColor = 0xFF202020;
    // Neighbouring sets differ in every field, so sets swapped or shifted by one would show. For i
    // = 3 the set gets 0xFF000003, a solid kind, 0x80000003, 2.0 and dash number 3; for i = 2 it
    // gets 0xFF000002, no brush, 0x80000002, 1.5 and a solid dash.
    for (int i = 0; i < 6; ++i)
        s.Stylesets[size_t(i)] = {0xFF000000u + uint32_t(i), i % 2 ? TBrushKind::Solid : TBrushKind::None,
                                  0x80000000u + uint32_t(i), 0.5f * float(i + 1),
                                  i % 2 ? TStrokeDash(i) : TStrokeDash::Solid};
    s.BodyFont = QStringLiteral("Segoe UI, Arial");
    s.BodySize = 18;
    s.BodyColor = 0xFF112233;
    s.BodyWeight = 1;
    s.BodyUppercase = true;
    s.HeadingFont = QStringLiteral("Georgia");
    s.HeadingSize = 30;
    s.HeadingColor = 0x7F445566;
    s.HeadingWeight = 0;
    s.HeadingUppercase = true;
    s.BackgroundCustomColors = {0xFFFF0000, 0x8000FF00};
    c.CSS() = {QStringLiteral("p { margin:0 }"), QString(), QStringLiteral("h1 > b { color:#123 }")};
    // The "<" must be escaped in the XML, and the second line's leading spaces must be kept.
    c.CustomScripts() = {QStringLiteral("let a = 1 < 2;"), QStringLiteral("  go();")};
}

// Switches the C library and Qt to German number formats for one scope.
struct TGermanNumbers {
    // The order of the members matters, as they are initialised from top to bottom: the old C
    // locale is saved before Ok switches it. It is copied into a string because a later setlocale
    // call may overwrite the text that the pointer refers to.
    std::string OldC = std::setlocale(LC_ALL, nullptr);
    // A default-constructed QLocale is the current default, taken here before the constructor's
    // body changes it.
    QLocale OldQt;
    // setlocale returns null and changes nothing when the system lacks this locale.
    bool Ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    TGermanNumbers() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~TGermanNumbers()
    {
        // Running in the destructor, this also restores the locale when an ASSERT leaves the test
        // early, so later tests are not run with German numbers.
        std::setlocale(LC_ALL, OldC.c_str());
        QLocale::setDefault(OldQt);
    }
};

} // namespace

TEST(DocumentXml, EverySettingRoundTripsUnderAGermanLocale)
{
    TGermanNumbers german;
    // Without the locale the test fails instead of passing, since decimal points written under
    // another locale would prove nothing.
    ASSERT_TRUE(german.Ok) << "de_DE.UTF-8 is not installed";
    TKRVCanvas canvas;
    SetEverySetting(canvas);
    const QByteArray written = DocumentLevel(canvas);
    // Numbers keep the decimal point although both the C library and Qt would now use a comma.
    EXPECT_TRUE(written.contains("background-size=\"1.5000\"")) << written.constData();
    EXPECT_TRUE(written.contains("defaultframeduration=\"12.5000\""));
    EXPECT_TRUE(written.contains("pdfslidesperpage=\"12,3\""));
    // An XML parser turns a bare line break inside an attribute into a space, so it has to be
    // written as a character reference to survive.
    EXPECT_TRUE(written.contains("description=\"One line&#10;second\""));

    TKRVCanvas loaded;
    // Loading must replace this script, not add to it; the comparison of scripts below would fail
    // if it stayed.
    loaded.CustomScripts() = {QStringLiteral("old script")};
    const TLoad r = LoadContainer(loaded, SaveCanvas(canvas));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    // Whatever is read is written the same way again: no field is lost or changed,
    // except the background picture's name (next test).
    loaded.SetBackgroundImageName(QStringLiteral("sky.png"));
    EXPECT_EQ(DocumentLevel(loaded), written);
    EXPECT_EQ(loaded.Config().PDFSlidesPerPage, QPoint(12, 3));
    EXPECT_EQ(loaded.Config().CustomHeaderTags, canvas.Config().CustomHeaderTags);
    EXPECT_EQ(loaded.Config().PlayerVariables, canvas.Config().PlayerVariables);
    EXPECT_EQ(loaded.CSS(), canvas.CSS());
    EXPECT_EQ(loaded.CustomScripts(), canvas.CustomScripts());
    EXPECT_EQ(loaded.ColorScheme().BackgroundCustomColors, canvas.ColorScheme().BackgroundCustomColors);
    EXPECT_EQ(loaded.ColorScheme().HeadingColor, 0x7F445566);
    EXPECT_TRUE(loaded.BackgroundAudioData() == canvas.BackgroundAudioData());

    // A script of white space only is not written, and a document without
    // one leaves the canvas without.
    canvas.CustomScripts() = {QStringLiteral("  "), QString()};
    const QByteArray noScript = DocumentXml(SaveCanvas(canvas));
    EXPECT_FALSE(noScript.contains("<script"));
    // The canvas still holds the two scripts from the load above, so an empty list shows that
    // loading cleared them.
    ASSERT_TRUE(LoadXml(loaded, noScript).Ok);
    EXPECT_TRUE(loaded.CustomScripts().isEmpty());
}

TEST(DocumentXml, SettingsFromSparseOrOlderDocuments)
{
    // Config is the fragment put before the objects; the other fields are the values expected
    // after reading it.
    struct TCase {
        const char* Config;
        float GotoTime, StayTime;
        int32_t Quality, PageScale;
        QPoint PerPage;
        TAlphaColor MaskColor;
    };
    // In the third case the negative and zero numbers fall back to 1, 4, 95 and 100, the valid
    // "3,2" is kept, and maskviewport='false' makes the mask colour 0 although one is given. In
    // the fourth, '2,5' is read as 2.5, and the colour counts because nothing switches the mask
    // off. In the last, text where numbers belong gives the defaults again.
    const TCase cases[] = {
        {"", 1, 4, 95, 100, {1, 1}, 0},
        {"<config/>", 1, 4, 95, 100, {1, 1}, 0},
        {"<config defaultanimationduration='-2' defaultframeduration='0' jpegquality='0' pagescale='-5' "
         "pdfslidesperpage='3,2' maskviewport='false' maskviewport-color='#112233'/>",
         1, 4, 95, 100, {3, 2}, 0},
        {"<config defaultanimationduration='2,5' jpegquality='70' pdfslidesperpage='12,2' "
         "maskviewport-color='#80112233'/>",
         2.5f, 4, 70, 100, {12, 2}, 0x80112233},
        {"<config pdfslidesperpage='x,0' jpegquality='high'/>", 1, 4, 95, 100, {1, 1}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Config);
        TKRVCanvas canvas;
        // This title must be gone in every case: it becomes "Presentation title" without a config
        // element and empty when the element has no title.
        canvas.Config().MetaTitle = QStringLiteral("before");
        ASSERT_TRUE(LoadXml(canvas, QByteArray("<canvas>") + c.Config + "<objects/></canvas>").Ok);
        const TKRVCanvasConfig& k = canvas.Config();
        EXPECT_EQ(k.DefaultGotoTime, c.GotoTime);
        EXPECT_EQ(k.DefaultStayTime, c.StayTime);
        EXPECT_EQ(k.JPEGQuality, c.Quality);
        EXPECT_EQ(k.PageScale, c.PageScale);
        EXPECT_EQ(k.PDFSlidesPerPage, c.PerPage);
        EXPECT_EQ(k.MaskViewportColor, c.MaskColor);
        // Cleared, then read: without "config" the cleared values stay.
        EXPECT_EQ(k.MetaTitle, QByteArray(c.Config).isEmpty() ? QStringLiteral("Presentation title") : QString());
        EXPECT_EQ(canvas.Width(), 0);
    }

    // Player variables: element names ignoring case, an empty value removes.
    TKRVCanvas canvas;
    ASSERT_TRUE(LoadXml(canvas, R"(<canvas><playervariables><PlayerVar name="a" value="1"/>
        <playervar name="b" value="2"/><other name="c" value="3"/><playervar name="A" value=""/>
        </playervariables><config><custom-header-tags>one
two
</custom-header-tags></config><objects/></canvas>)")
                    .Ok);
    // "PlayerVar" and "playervar" both count, while "other" is skipped. The last entry, "A" with
    // an empty value, removes "a", so the names of variables ignore case too.
    EXPECT_EQ(canvas.Config().PlayerVariables, QStringList({"b=2"}));
    // Each line of the element's text is one entry, and the line break at its end adds no empty
    // third one.
    EXPECT_EQ(canvas.Config().CustomHeaderTags, QStringList({"one", "two"}));
}

TEST(DocumentXml, ThemeReadingRulesAndVersions)
{
    // The attributes go into the style element with the id COLORS, which is read as the theme. The
    // second style element becomes the canvas's style sheet.
    const auto load = [](TKRVCanvas& canvas, const char* version, const char* style) {
        return LoadXml(canvas, QByteArray("<canvas version='") + version + "'><style id='COLORS' " + style
                                   + "/><style id='Main'>p { x }\n\nq { y }</style><objects/></canvas>");
    };
    TKRVCanvas canvas;
    ASSERT_TRUE(load(canvas, "200",
                     "TKRVShape-fill='#FF0000' TKRVShape-stroke='DashDot' TKRVLine-fill='none' TKRVLine-stroke='none' "
                     "TKRVText-stroke='' TKRVImage-stroke='wavy' body-color='#FFFFFF' heading-color='' "
                     "body-size='x' body-transform='Uppercase' background-custom-colors=' #010203 ;; #80040506;'")
                    .Ok);
    const TKRVCanvasColorScheme& s = canvas.ColorScheme();
    const auto& sets = s.Stylesets;
    // A colour of six digits is taken as opaque, so #FF0000 becomes 0xFFFF0000.
    EXPECT_EQ(sets[0].FillColor, 0xFFFF0000);
    EXPECT_EQ(sets[0].Kind, TBrushKind::Solid);
    EXPECT_EQ(sets[0].Dash, TStrokeDash::DashDot);
    EXPECT_EQ(sets[1].FillColor, 0xFFFFFFFF); // "none" keeps the fill
    EXPECT_EQ(sets[1].Kind, TBrushKind::None);
    // An empty stroke value counts as "none", unlike the unknown name in the next set.
    EXPECT_EQ(sets[2].Kind, TBrushKind::None);
    EXPECT_EQ(sets[3].Kind, TBrushKind::Solid); // unknown dash names give the first
    EXPECT_EQ(sets[3].Dash, TStrokeDash::Solid);
    EXPECT_EQ(sets[4].FillColor, 0xFFFF0000); // the callout fill falls back to the shape fill
    EXPECT_EQ(sets[4].Color, 0u);             // a missing colour is 0
    EXPECT_EQ(s.BackgroundColor, 0xFFFFFFFF);
    EXPECT_EQ(s.BodyColor, 0xFFFFFFFF);
    // For the body and heading colours -1 stands for "not set", which an empty attribute gives.
    // White in the line above is a real colour in this version.
    EXPECT_EQ(s.HeadingColor, -1);
    EXPECT_EQ(s.BodySize, -1);
    EXPECT_FALSE(s.BodyUppercase); // only the exact word
    // The list is split at semicolons, blanks are trimmed and empty pieces dropped. " #010203 "
    // gains full opacity, while #80040506 keeps its own alpha of 0x80.
    EXPECT_EQ(s.BackgroundCustomColors, std::vector<TAlphaColor>({0xFF010203, 0x80040506}));
    // Each line of the style sheet is one entry, and the blank line between the rules stays as an
    // empty one.
    EXPECT_EQ(canvas.CSS(), QStringList({"p { x }", "", "q { y }"}));

    // Up to version 101 white meant "not set".
    ASSERT_TRUE(load(canvas, "101", "body-color='#FFFFFF' heading-color='#FFFFFFFF'").Ok);
    // The two attributes spell white with six and with eight digits, and both must count as not
    // set.
    EXPECT_EQ(canvas.ColorScheme().BodyColor, -1);
    EXPECT_EQ(canvas.ColorScheme().HeadingColor, -1);
}

TEST(DocumentXml, BackgroundPictureNamesVersionsAndReadProps)
{
    const QByteArray png = Picture("png", 0xFF00AA00);
    // The mode in capitals must still be recognised, and the unreadable size must give 2. Only the
    // version and the picture's name vary between the loads.
    const auto xml = [](const char* version, const char* name) {
        return QByteArray("<canvas version='") + version + "' background-image='" + name
             + "' background-audio='a.wav' background-mode='TILE' background-size='bad'><objects/></canvas>";
    };
    const TImages images{{QStringLiteral("back.png"), png}, {QStringLiteral("a.wav"), "RIFF"}};

    TKRVCanvas canvas;
    ASSERT_TRUE(LoadXml(canvas, xml("200", "back.png"), images).Ok);
    // The picture is looked up under its name in the document, but the canvas then holds that name
    // with the ending "jpg", while the bytes remain the original PNG.
    EXPECT_EQ(canvas.BackgroundImageName(), QStringLiteral("back.jpg"));
    EXPECT_TRUE(canvas.BackgroundImageData() == png);
    EXPECT_EQ(canvas.BackgroundImage().Width(), 6);
    EXPECT_EQ(canvas.BackgroundMode(), TKRVCanvas::TBackgroundMode::Tile);
    EXPECT_EQ(canvas.BackgroundSize(), 2.0f);
    EXPECT_TRUE(canvas.BackgroundAudioData() == "RIFF");
    EXPECT_EQ(canvas.Images().size(), 2u);

    // Up to version 102 the picture becomes a JPEG.
    ASSERT_TRUE(LoadXml(canvas, xml("102", "back.png"), images).Ok);
    // FF D8 are the bytes that every JPEG file starts with, so the PNG was really encoded again
    // and not just renamed.
    EXPECT_TRUE(canvas.BackgroundImageData().startsWith("\xFF\xD8"));
    EXPECT_EQ(canvas.BackgroundImage().Width(), 6);

    // A name the container does not hold, or one that leaves "images/", reads nothing.
    for (const char* name : {"gone.png", "../image.xml"}) {
        // The canvas is reused, so the empty data below also shows that the picture of the load
        // before was cleared. The second name would lead to an entry that does exist, the
        // document's own XML, if the path were followed.
        ASSERT_TRUE(LoadXml(canvas, xml("200", name), images).Ok);
        EXPECT_EQ(canvas.BackgroundImageName(), QLatin1String(name));
        EXPECT_TRUE(canvas.BackgroundImageData().isEmpty());
        // Only the audio file is left.
        EXPECT_EQ(canvas.Images().size(), 1u);
    }

    // Not asked for: dropped and reported.
    const TLoad r = LoadXml(canvas, xml("200", "back.png"), images, TKRVReader::AllFrames);
    ASSERT_TRUE(r.Ok);
    // Animations were not asked for either, but the document has none, so only the background is
    // reported as dropped.
    EXPECT_EQ(r.Drops, TKRVReader::TReadProps(TKRVReader::Background));
    EXPECT_TRUE(canvas.BackgroundImageName().isEmpty());
    EXPECT_EQ(canvas.BackgroundMode(), TKRVCanvas::TBackgroundMode::Tile); // kept from before: clearing keeps it
}

TEST(DocumentXml, ObjectAttributesAsOlderAndOtherWritersStoreThem)
{
    // Version 103 matters, because the frame title and the frame-animation-multiplier belong to
    // older documents. The objects mix upper and lower case, decimal commas, several words for yes
    // and no, and values that cannot be read.
    const QByteArray xml = R"(<canvas version="103"><objects>
  <link id="A" stroke-color="default" stroke-width="3" stroke="DOT" cursor="ZOOM-IN" data-Role="x" DATA-level="2"
        frame-title="old title" shadow-color="#102030"/>
  <link id="B" href="#A" cursor="crosshair" stroke="none" stroke-color="" shadow-direction="90" visible="no"
        display="0" locked="Yes" opacity="0,5" x="1.5e1" y="junk">
    <animation scope="HOVER" kind="fillcolor" value="3" value4="#00FF00" delay="-1" pause="-2" index="-4"/>
    <Animation kind="nonsense" value1="1" value="9" value2="2" value3="x"/>
  </link>
  <frame id="S1" frame-animation-multiplier="0.5"/>
  <frame id="S2" frame-animation-multiplier="0.00001" frame-position="FILL"/>
  <frame id="S3" frame-transition="strongzoomout"/>
</objects><frames><frame id="S1"/><frame id="S2"/><frame id="S3"/></frames></canvas>)";
    TKRVCanvas canvas;
    ASSERT_TRUE(LoadXml(canvas, xml).Ok);
    const auto object = [&](const char* name) { return dynamic_cast<TKRVObject*>(canvas.FindComponent(name)); };

    TKRVObject* a = object("A");
    EXPECT_TRUE(a->StrokeColorDefault());
    EXPECT_FALSE(a->StrokeWidthDefault());
    EXPECT_EQ(a->Stroke().Thickness(), 3);
    // A stroke colour of "default" is taken from the theme's set for the class, while the width of
    // 3 stays the object's own.
    EXPECT_EQ(a->Stroke().Color(), canvas.ColorScheme().GetStyleset(QStringLiteral("TKRVLink")).Color);
    EXPECT_EQ(a->Stroke().Dash(), TStrokeDash::Dot);
    // The document names no cap; the round one comes with the dotted stroke.
    EXPECT_EQ(a->Stroke().Cap(), TStrokeCap::Round);
    EXPECT_EQ(a->HrefCursor(), 4);
    // The "data-" prefix is recognised in any case and removed, but the rest of the name keeps its
    // spelling, as the capital in "Role" shows.
    EXPECT_EQ(a->DataAttributes(), QStringList({"Role=x", "level=2"}));
    EXPECT_TRUE(a->FrameTitleRaw().isEmpty()); // not read before version 104
    EXPECT_FALSE(a->Shadow());                 // no direction, no shadow

    TKRVObject* b = object("B");
    EXPECT_EQ(b->HrefCursor(), -21); // a link without a known cursor gets the hand
    EXPECT_EQ(b->Stroke().Kind(), TBrushKind::None);
    // A direction alone is enough to switch the shadow on, and its missing colour is read as 0.
    // Object A has the reverse, a colour without a direction.
    ASSERT_TRUE(b->Shadow());
    EXPECT_EQ(b->ShadowEffect()->Direction(), 90);
    EXPECT_EQ(b->ShadowEffect()->ShadowColor(), 0u);
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(b->Display());
    EXPECT_TRUE(b->Locked());
    EXPECT_EQ(b->Opacity(), 0.5f);
    // "1.5e1" is read as 15, and text that is no number gives 0.
    EXPECT_EQ(b->Position(), QPointF(15, 0));
    ASSERT_EQ(b->AnimationStack().size(), 2u);
    const TKRVAnimationItem* hover = b->AnimationStack()[0];
    EXPECT_EQ(hover->Scope, TAnimationScope::Hover);
    EXPECT_EQ(hover->Kind, TAnimationKind::FillColor);
    // The short attribute "value" fills Value1 when there is no "value1".
    EXPECT_EQ(hover->Value1, 3);
    EXPECT_EQ(hover->Value4, QStringLiteral("#00FF00"));
    // A negative delay, pause or index is raised to 0.
    EXPECT_EQ(hover->Delay, 0);
    EXPECT_EQ(hover->Pause, 0);
    EXPECT_EQ(hover->Index, 0);
    const TKRVAnimationItem* other = b->AnimationStack()[1];
    // An unknown kind falls back to Show, and the item is kept. Its element name starts with a
    // capital, which does not matter either.
    EXPECT_EQ(other->Kind, TAnimationKind::Show);
    // When both forms are present "value1" wins, so the 9 in "value" is ignored.
    EXPECT_EQ(other->Value1, 1);
    EXPECT_EQ(other->Value2, 2);
    EXPECT_EQ(other->Value3, 0);

    using TT = TKRVObject::TTransitionType;
    // Without a transition of its own, a slide gets one from the old multiplier: 0.5 gives the pan
    // and rotate transition, and the tiny 0.00001 gives none.
    EXPECT_EQ(object("S1")->FrameTransition(), TT::ttPanRotate);
    EXPECT_EQ(object("S2")->FrameTransition(), TT::ttNone);
    EXPECT_EQ(object("S2")->FramePosition(), TKRVObject::TKRVFramePosition::FillWindow);
    EXPECT_EQ(object("S3")->FrameTransition(), TT::ttStrongZoomOut);
}

TEST(DocumentXml, AnimationValuesUseTheShortFormOnlyWhenItHoldsEverything)
{
    TKRVCanvas canvas;
    auto* link = new TKRVLink(&canvas);
    const auto add = [&](float v1, float v2, int32_t v3, const char* v4) {
        auto* a = new TKRVAnimationItem;
        a->Scope = TAnimationScope::Click;
        a->Value1 = v1;
        a->Value2 = v2;
        a->Value3 = v3;
        a->Value4 = QLatin1String(v4);
        link->AddAnimationItem(a);
    };
    // The first two items fit the short form, because a fourth value is written in its own
    // attribute. A second or third value other than 0, as in the last two, needs the numbered
    // form.
    add(3, 0, 0, "");
    add(3, 0, 0, "#FF00FF");
    add(3, 0.5f, 0, "");
    add(3, 0, 2, "");
    const QByteArray xml = DocumentXml(SaveCanvas(canvas));
    // The search text includes the equals sign, so "value1=" is not counted here. The two counts
    // of 2 add up to the four items.
    EXPECT_EQ(xml.count("value=\"3.0000\""), 2);
    EXPECT_EQ(xml.count("value1=\"3.0000\""), 2);
    EXPECT_EQ(xml.count("value4=\"#FF00FF\""), 1);
    // The empty trigger is still written for each of the four items.
    EXPECT_EQ(xml.count("trigger=\"\""), 4);

    TKRVCanvas loaded;
    ASSERT_TRUE(LoadXml(loaded, xml).Ok);
    // The link was given no parent, so it comes back as the first control directly on the canvas.
    const auto& items = dynamic_cast<TKRVObject*>(loaded.Controls().front())->AnimationStack();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1]->Value4, QStringLiteral("#FF00FF"));
    EXPECT_EQ(items[2]->Value2, 0.5f);
    EXPECT_EQ(items[3]->Value3, 2);
    for (const TKRVAnimationItem* a : items)
        EXPECT_EQ(a->Value1, 3);
}

TEST(DocumentXml, NoDocumentTypeDeclarationIsProcessed)
{
    // Three kinds of entity are declared: plain text, the content of a local file, and one that
    // repeats another eight times. None may be expanded, in the settings or in an object's
    // attributes.
    const QByteArray xml = R"(<?xml version="1.0"?>
<!DOCTYPE canvas [
  <!ENTITY boom "expanded">
  <!ENTITY secret SYSTEM "file:///etc/hostname">
  <!ENTITY lol "&boom;&boom;&boom;&boom;&boom;&boom;&boom;&boom;">
]>
<canvas><config title="&boom;|&secret;|&lol;" url="&lt;&#65;&#x42;&amp;&quot;&apos;&gt;"/>
<objects><link id="L" title="&lol;"/></objects></canvas>)";
    TKRVCanvas canvas;
    const TLoad r = LoadXml(canvas, xml);
    // The declaration is skipped and does not make the load fail.
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    // References to declared entities stay in the text exactly as they were typed.
    EXPECT_EQ(canvas.Config().MetaTitle, QStringLiteral("&boom;|&secret;|&lol;"));
    // The five entities built into XML and the numeric references are still decoded: &#65; gives A
    // and &#x42; gives B.
    EXPECT_EQ(canvas.Config().MetaURL, QStringLiteral("<AB&\"'>"));
    EXPECT_EQ(dynamic_cast<TKRVObject*>(canvas.FindComponent(QStringLiteral("L")))->HrefTitle(),
              QStringLiteral("&lol;"));
}

// Seeds of the fuzz corpus: a document with every setting, as XML text.
TEST(DocumentXml, DISABLED_WriteFuzzSeeds)
{
    // GoogleTest skips a test whose name starts with DISABLED_ unless told to run such tests too,
    // so normal runs write no seed file.
    TKRVCanvas canvas;
    SetEverySetting(canvas);
    WriteFuzzSeed(QStringLiteral("every-setting.xml"), DocumentXml(SaveCanvas(canvas)));
}
