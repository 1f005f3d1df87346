// What the share formats write: the step list, the RTF, the HTML page and the
// paste XML, byte for byte, and checked by independent tools (LibreOffice,
// html5lib, xmllint, Info-ZIP) and our own reader.
#include "HostileText.h"
#include "SecretUnderRegion.h"
#include "SharingSupport.h"

#include "shell/SharingFormats.h"
#include "shell/SharingSteps.h"

#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVCustomImage.h"
#include "model/KRVImageEffect.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const uint32_t kRed = 0xFFFF0000u;
const uint32_t kBlue = 0xFF0000FFu;
const uint32_t kBlack = 0xFF000000u;

// Steps 1, 2 (both red), 21 (blue, described by its link title), an empty
// one and A (black), added out of order.
void AddSteps(TShareCanvas& doc)
{
    doc.Step(QStringLiteral("A"), kBlack, QStringLiteral("\u20ac \uff21"));
    doc.Step(QStringLiteral("2"), kRed, QStringLiteral("Zweite \u00e4"));
    doc.Step(QString(), kRed, QStringLiteral("never listed"));
    doc.Step(QStringLiteral("21"), kBlue, QStringLiteral("Link {x} & <y>"), true);
    doc.Step(QStringLiteral("1"), kRed, QStringLiteral("First"));
}

QByteArray Write(TKRVCanvas& canvas, int format, const TShareOptions& options)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteShareContent(canvas, format, options, out));
    return out.data();
}

TShareOptions Options(bool scaleImage, bool numberingTable, const QString& pasteName = QString())
{
    TShareOptions o;
    o.scaleImage = scaleImage;
    o.numberingTable = numberingTable;
    o.pasteFileName = pasteName;
    return o;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

const char* const kRtfHead = "{\\rtf1\\fbidis\\ansi\\ansicpg1252\\uc1\\deff0\\deflang0\\deflangfe0{\\fonttbl{\\f0\\fnil "
                             "Arial;}{\\f1\\fnil\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset0 Calibri;}}\r\n";
const char* const kRtfPicture = "\\pard\\sl256\\slmult1\\widctlpar\\fi0\\li0\\ql\\ri0\\sb0\\sa160\\itap0 "
                                "{\\pict\\pngblip\\picw200\\pich100 \r\n";
const char* const kRtfAfterPicture = "} \\par \\pard\\fi0\\li0\\ql\\ri0\\sb150\\sa0\\itap0 \r\n";
const char* const kRtfEnd = "\\pard\\sl256\\slmult1\\widctlpar\\fi0\\li0\\ql\\ri0\\sb0\\sa160\\itap0 \\plain "
                            "\\f1\\fs22 \\par}\r\n";

// Parses the HTML file with html5lib (strict: any parse error fails) and
// runs Check on it: "doc" is the tree, "h" the HTML namespace in braces.
TToolRun RunHtml5lib(const QString& file, bool strict, const char* check)
{
    const QString script = QStringLiteral("import sys, html5lib\n"
                                          "doc = html5lib.HTMLParser(strict=%1).parse(open(sys.argv[1], 'rb').read())\n"
                                          "h = '{http://www.w3.org/1999/xhtml}'\n")
                               .arg(QLatin1String(strict ? "True" : "False"))
                           + QString::fromUtf8(check);
    const TToolRun run = RunShareTool(SystemPython(), {QStringLiteral("-c"), script, file});
    EXPECT_TRUE(run.started) << "python3 could not start";
    return run;
}

} // namespace

TEST(SharingSteps, NumbersFirstThenTextsByCodeUnits)
{
    TShareCanvas doc;
    for (const char* text : {"10", "2", "B", "a"})
        doc.Step(QString::fromLatin1(text), kRed, QString());
    doc.Step(QStringLiteral("x"), kRed, QString());
    QStringList texts;
    for (const TStepEntry& e : CollectStepCallouts(doc.canvas))
        texts << e.text;
    EXPECT_EQ(texts, QStringList({"2", "10", "B", "a", "x"}));
    EXPECT_LT(CompareStepNumbers(QStringLiteral("007"), QStringLiteral("7")), 0); // equal numbers: code units
    EXPECT_GT(CompareStepNumbers(QStringLiteral("B"), QStringLiteral("99")), 0);
    EXPECT_EQ(CompareStepNumbers(QStringLiteral("b"), QStringLiteral("b")), 0);

    // The description: the first text object inside, else the link title.
    TKRVStepCallout* boxed = doc.Step(QStringLiteral("3"), kRed, QStringLiteral("Inside"));
    boxed->SetHrefTitle(QStringLiteral("Title"));
    EXPECT_EQ(GetStepDescription(*boxed), QStringLiteral("Inside"));
    EXPECT_EQ(GetStepDescription(*doc.Step(QStringLiteral("4"), kRed, QStringLiteral("Title"), true)),
              QStringLiteral("Title"));
}

TEST(SharingFormats, NamesExtensionsAndThePasteFileName)
{
    EXPECT_EQ(ShareFormatIndex(QStringLiteral("qd")), int(sfQD));
    EXPECT_EQ(ShareFormatIndex(QStringLiteral("Html")), int(sfHTML));
    EXPECT_EQ(ShareFormatIndex(QStringLiteral("GIF")), -1);
    EXPECT_EQ(WithFileExtension(QStringLiteral("/a.b/doc.pictx"), QStringLiteral(".png")), QStringLiteral("/a.b/doc.png"));
    EXPECT_EQ(WithFileExtension(QStringLiteral("/a.b/doc"), QStringLiteral(".png")), QStringLiteral("/a.b/doc.png"));
    EXPECT_EQ(SharePasteFileName(QStringLiteral("/d/Shot.SVG"), QStringLiteral("Untitled.svg")),
              QStringLiteral("/d/Shot.pictx"));
    // The untitled document (whatever its default extension and case) gets a made-up name.
    const QRegularExpression made(QStringLiteral("^Pict-\\d{8}-\\d{6}\\.pictx$"));
    EXPECT_TRUE(made.match(SharePasteFileName(QStringLiteral("untitled.PNG"), QStringLiteral("Untitled.svg"))).hasMatch());
}

TEST(SharingFormats, RtfSkeletonWithoutSteps)
{
    TShareCanvas doc;
    const QByteArray rtf = Write(doc.canvas, sfRTF, Options(false, true));
    const QByteArray head = QByteArray(kRtfHead) + "{\\colortbl;\\red0\\green0\\blue0;}\r\n" + kRtfPicture;
    ASSERT_TRUE(rtf.startsWith(head)) << rtf.left(400).toStdString();
    const QByteArray tail = QByteArray(kRtfAfterPicture) + kRtfEnd;
    ASSERT_TRUE(rtf.endsWith(tail)) << rtf.right(300).toStdString();
    // Between them: the PNG of the slide as upper-case hexadecimal digits.
    const QByteArray hex = rtf.mid(head.size(), rtf.size() - head.size() - tail.size());
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_FALSE(hex.contains(' ') || hex.contains('\n'));
    const QImage picture = QImage::fromData(QByteArray::fromHex(hex), "PNG");
    EXPECT_EQ(picture.size(), QSize(200, 100));
}

TEST(SharingFormats, RtfStepLinesColoursAndSignedUnits)
{
    TShareCanvas doc;
    AddSteps(doc);
    const QByteArray rtf = Write(doc.canvas, sfRTF, Options(false, true));
    // Black is colour 1; the two reds share one entry.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"));
    const QByteArray lines = QByteArray(kRtfAfterPicture)
                             + "\\pard \\cf2 \\u10102?\\tab\\cf0 First\\par\r\n"
                               "\\pard \\cf2 \\u10103?\\tab\\cf0 Zweite {\\u228}\\par\r\n"
                               "\\pard \\cf3 21\\tab\\cf0 Link \\{x\\} & <y>\\par\r\n"
                               "\\pard \\cf1 \\u-10180?\\u-8880?\\tab\\cf0 {\\u8364} {\\u-223}\\par\r\n"
                             + kRtfEnd;
    EXPECT_TRUE(rtf.endsWith(lines)) << rtf.right(400).toStdString();
    EXPECT_FALSE(rtf.contains("never listed"));
    for (char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 128u);

    // Without the table: the picture alone, black alone in the colour table.
    const QByteArray plain = Write(doc.canvas, sfRTF, Options(false, false));
    EXPECT_TRUE(plain.contains("{\\colortbl;\\red0\\green0\\blue0;}\r\n"));
    EXPECT_TRUE(plain.endsWith(QByteArray(kRtfAfterPicture) + kRtfEnd));
}

TEST(SharingFormats, HtmlPageParsesStrictlyWithSvgAndRows)
{
    TShareCanvas doc;
    AddSteps(doc);
    const QByteArray page = Write(doc.canvas, sfHTML, Options(true, true));
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n  <meta http-equiv=\"Content-Type\" "
                                "content=\"text/html; charset=UTF-8\" />\r\n  <meta http-equiv=\"X-UA-Compatible\" "
                                "content=\"IE=edge\" />\r\n</head>\r\n<body>\r\n<svg"))
        << page.left(300).toStdString();
    EXPECT_TRUE(page.contains("<p>&nbsp;</p>\r\n<table width=\"100%\" border=\"1\" cellspacing=\"0\">"
                              "<tr><td width=\"30\"><span style=\"color:#FF0000;font-size:150%\">&#10102;</span></td>"
                              "<td>First</td></tr>\r\n"));
    EXPECT_TRUE(page.contains("<tr><td width=\"30\"><span style=\"color:#0000FF;font-size:150%\">21</span></td>"
                              "<td>Link {x} &amp; &lt;y&gt;</td></tr>\r\n"));
    EXPECT_TRUE(page.endsWith("&#127312;</span></td><td>\xe2\x82\xac \xef\xbc\xa1</td></tr>\r\n</table></body>\r\n"
                              "</html>\r\n"));

    // Rich text inside the SVG is wrapped in a div: a second body would end the page's.
    EXPECT_TRUE(page.contains("<div xmlns=\"http://www.w3.org/1999/xhtml\">"));
    EXPECT_EQ(page.count("<body"), 1);
    // html5lib in strict mode: any parse error fails; the SVG and four rows are there.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(WriteFile(file, page));
    const TToolRun run = RunHtml5lib(file, true,
                                     "svg = doc.findall('.//{http://www.w3.org/2000/svg}svg')\n"
                                     "rows = doc.findall('.//' + h + 'tr')\n"
                                     "print(len(svg), len(rows), svg[0].get('width'))\n");
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.output.trimmed(), QStringLiteral("1 4 100%"));

    // No steps, or no table wanted: no paragraph, no table.
    TShareCanvas empty;
    const QByteArray bare = Write(empty.canvas, sfHTML, Options(false, true));
    EXPECT_FALSE(bare.contains("<p>&nbsp;</p>") || bare.contains("<table"));
    EXPECT_TRUE(bare.endsWith("</svg></body>\r\n</html>\r\n") || bare.endsWith("</svg>\n</body>\r\n</html>\r\n"))
        << bare.right(60).toStdString();
    EXPECT_FALSE(Write(doc.canvas, sfHTML, Options(false, false)).contains("<table"));
}

TEST(SharingFormats, HostileTextsStayTextInTheHtmlPageAndTheRtf)
{
    for (const QString& hostile : HostileTexts()) {
        SCOPED_TRACE(hostile.toStdString());
        TShareCanvas doc;
        doc.canvas.Config().MetaTitle = hostile;
        doc.canvas.Config().MetaDescription = hostile;
        doc.Step(QStringLiteral("1"), kRed, hostile);
        doc.Step(QStringLiteral("2"), kBlue, hostile, true);
        auto* words = new TKRVText(&doc.canvas);
        words->SetParent(doc.slide);
        words->SetBounds(100, 0, 100, 60);
        words->SetHTML(words->DefaultHTML(hostile.toHtmlEscaped()));

        // The page: no text turns into markup, and each row shows the text (a control
        // character of a text box reads as a replacement character, left out here).
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("page.html"));
        ASSERT_TRUE(WriteFile(file, Write(doc.canvas, sfHTML, Options(true, true))));
        const TToolRun run = RunHtml5lib(
            file, false,
            "import json\n"
            "bad = sum(1 for e in doc.iter() if isinstance(e.tag, str) and (e.tag.endswith('pwn') or "
            "any(a.endswith('onpwn') for a in e.attrib)))\n"
            "rows = [' '.join(''.join(r.findall(h + 'td')[1].itertext()).replace('\\ufffd', '').split()) "
            "for r in doc.iter(h + 'tr')]\n"
            "print(json.dumps([bad, rows]))\n");
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QJsonArray result = QJsonDocument::fromJson(run.output.toUtf8()).array();
        EXPECT_EQ(result.at(0).toInt(-1), 0) << run.output.toStdString();
        const QString shown = MarkupVisible(hostile);
        EXPECT_EQ(result.at(1).toArray(), (QJsonArray{shown, shown})) << run.output.toStdString();

        // The RTF: only 7-bit characters outside the line ends, and every brace of the text escaped.
        const QByteArray rtf = Write(doc.canvas, sfRTF, Options(false, true));
        int depth = 0;
        for (qsizetype i = 0; i < rtf.size(); ++i) {
            const char c = rtf[i];
            ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(c) << " at " << i;
            if (c == '\\') {
                ++i;
                continue;
            }
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            if (depth == 0) {
                EXPECT_EQ(rtf.mid(i + 1), QByteArray("\r\n")) << "the document's group closed early at " << i;
                break;
            }
        }
    }
}

TEST(SharingFormats, PasteXmlCarriesTheWholeDocument)
{
    TShareCanvas doc;
    AddSteps(doc);
    const QByteArray xml = Write(doc.canvas, sfQD, Options(true, true, QStringLiteral("/d/a & b.pictx")));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<pictova-share-to-docsmith>"
                            "<pictfilename value=\"/d/a &amp; b.pictx\"/><pictscalepagewidth value=\"100\"/>"
                            "<pictnumberingtable><pictnumber value=\"1\" color=\"#FF0000\">First</pictnumber>"
                            "<pictnumber value=\"2\" color=\"#FF0000\">Zweite \xc3\xa4</pictnumber>"
                            "<pictnumber value=\"21\" color=\"#0000FF\">Link {x} &amp; &lt;y&gt;</pictnumber>"
                            "<pictnumber value=\"A\" color=\"#000000\">\xe2\x82\xac \xef\xbc\xa1</pictnumber>"
                            "</pictnumberingtable><pictxdata><![CDATA[";
    ASSERT_TRUE(xml.startsWith(head)) << xml.left(600).toStdString();
    const QByteArray tail = "]]></pictxdata>\r\n</pictova-share-to-docsmith>";
    ASSERT_TRUE(xml.endsWith(tail));
    const QByteArray base64 = xml.mid(head.size(), xml.size() - head.size() - tail.size());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+=*$")).match(QString::fromLatin1(base64)).hasMatch());
    const QByteArray container = QByteArray::fromBase64(base64);

    QTemporaryDir dir;
    const QString xmlFile = dir.filePath(QStringLiteral("paste.xml"));
    const QString zipFile = dir.filePath(QStringLiteral("paste.pictx"));
    ASSERT_TRUE(WriteFile(xmlFile, xml));
    ASSERT_TRUE(WriteFile(zipFile, container));
    const TToolRun lint = RunShareTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xmlFile});
    ASSERT_TRUE(lint.started) << "xmllint could not start";
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const TToolRun unzip = RunShareTool(QStringLiteral("unzip"), {QStringLiteral("-t"), zipFile});
    ASSERT_TRUE(unzip.started) << "unzip could not start";
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.toStdString();

    // Our reader opens it: the slide and its five step callouts come back.
    TKRVCanvas back;
    QBuffer in;
    in.setData(container);
    in.open(QIODevice::ReadOnly);
    TKRVReader reader(&back);
    ASSERT_TRUE(reader.LoadFromStream(in));
    EXPECT_EQ(back.Frames().size(), 1u);
    EXPECT_EQ(CollectStepCallouts(back).size(), 5u);

    // Without the options and without steps: neither element.
    TShareCanvas empty;
    const QByteArray bare = Write(empty.canvas, sfQD, Options(false, true, QStringLiteral("x.pictx")));
    EXPECT_TRUE(bare.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<pictova-share-to-docsmith>"
                                "<pictfilename value=\"x.pictx\"/><pictxdata><![CDATA["));
}

TEST(SharingFormats, SvgHasAByteOrderMarkOnlyForFiles)
{
    TShareCanvas doc;
    TShareOptions file;
    file.forFile = true;
    EXPECT_TRUE(Write(doc.canvas, sfSVG, file).startsWith("\xef\xbb\xbf"));
    const QByteArray clip = Write(doc.canvas, sfSVG, TShareOptions());
    EXPECT_TRUE(clip.startsWith("<svg")) << clip.left(40).toStdString();
    // Pictures follow the extension of their format.
    EXPECT_TRUE(Write(doc.canvas, sfJPG, TShareOptions()).startsWith("\xff\xd8"));
    EXPECT_TRUE(Write(doc.canvas, sfBMP, TShareOptions()).startsWith("BM"));
}

// LibreOffice reads our RTF as a word processor would: one picture of the
// slide's size, the step glyphs and the descriptions.
TEST(SharingFormats, LibreOfficeReadsTheRtf)
{
    TShareCanvas doc;
    AddSteps(doc);
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("share.rtf")), Write(doc.canvas, sfRTF, Options(false, true))));
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile"));
    const TToolRun office = RunShareTool(
        QStringLiteral("soffice"),
        {profile, QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
         QStringLiteral("html"), QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")),
         dir.filePath(QStringLiteral("share.rtf"))},
        180000);
    ASSERT_TRUE(office.started) << "soffice could not start";
    ASSERT_EQ(office.exitCode, 0) << office.output.toStdString();
    const QString html = dir.filePath(QStringLiteral("out/share.html"));
    ASSERT_TRUE(QFile::exists(html)) << office.output.toStdString();
    // The page's pictures and its text, as html5lib reads it.
    const TToolRun run = RunHtml5lib(html, false,
                                     "imgs = doc.findall('.//' + h + 'img')\n"
                                     "print(len(imgs))\n"
                                     "for i in imgs: print(i.get('width'), i.get('height'))\n"
                                     "print(' '.join(''.join(doc.find(h + 'body').itertext()).split()))\n");
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << run.output.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[1], QStringLiteral("200 100"));
    const QString text = lines[2];
    for (const QString& expected : {QStringLiteral("\u2776 First"), QStringLiteral("\u2777 Zweite \u00e4"),
                                    QStringLiteral("21 Link {x} & <y>"),
                                    QString::fromUtf16(u"\U0001F150 \u20ac \uff21")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in: " << text.toStdString();
}

namespace {
// The document that the paste format carries.
QByteArray PasteContainer(TKRVCanvas& canvas)
{
    const QByteArray xml = Write(canvas, sfQD, Options(false, false, QStringLiteral("shot.pictx")));
    const qsizetype start = xml.indexOf("<![CDATA[") + 9;
    return QByteArray::fromBase64(xml.mid(start, xml.indexOf("]]>") - start));
}
} // namespace

// What a blur region hides does not travel beneath it in any shared text
// format: no picture of the SVG, the HTML page or the paste XML's document
// holds the clear pixels, neither below a blur region nor below a blur of
// the picture's own, while the shared document still opens with the
// picture and the region as objects and the document's own file keeps the
// picture as it is.
TEST(SharingFormats, NoSharedPictureHoldsWhatABlurHides)
{
    using namespace SecretTest;
    for (const bool ownBlur : {false, true}) {
        TSecretDocument doc;
        if (ownBlur) {
            delete doc.region;
            doc.region = nullptr;
            doc.picture->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(
                TKRVImageEffect::TEffectKind::Blur, SecretRect().adjusted(-20, -20, 20, 20), 40));
            doc.picture->RebuildBitmap();
        }
        for (const int format : {int(sfSVG), int(sfHTML)}) {
            TShareOptions options = Options(format == sfHTML, false);
            options.forFile = true;
            const TSecretCount found = CountSecret(DataUriPictures(Write(doc.canvas, format, options)));
            EXPECT_GE(found.Pictures, ownBlur ? 1 : 2) << format << ownBlur;
            EXPECT_EQ(found.Pixels, 0) << format << ownBlur;
        }

        const QByteArray container = PasteContainer(doc.canvas);
        const TSecretCount found = CountSecret(ContainerPictures(container));
        EXPECT_GE(found.Pictures, 2) << ownBlur; // the screenshot and the slide's preview
        EXPECT_EQ(found.Pixels, 0) << ownBlur;
        TKRVCanvas back;
        QBuffer in;
        in.setData(container);
        in.open(QIODevice::ReadOnly);
        TKRVReader reader(&back);
        ASSERT_TRUE(reader.LoadFromStream(in));
        auto* picture = dynamic_cast<TKRVCustomImage*>(back.FindComponent(QStringLiteral("Screenshot")));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->ImageEffects().size(), ownBlur ? 1u : 0u);
        auto* region = dynamic_cast<TKRVCustomShape*>(back.FindComponent(QStringLiteral("Region")));
        EXPECT_EQ(region != nullptr, !ownBlur);
        if (region)
            EXPECT_EQ(region->FillType(), TFillType::EffectBlur);

        TKRVWriter writer(&doc.canvas);
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writer.SaveToStream(saved));
        EXPECT_GT(CountSecret(ContainerPictures(saved.data())).Pixels, 1000) << ownBlur;
    }
}

// A region treats only what is drawn before it: a picture or a picture fill
// drawn after it comes out clear in the shared SVG, the HTML page and the
// paste format's document, though it lies partly over the region.
TEST(SharingFormats, OnlyWhatIsDrawnBeforeARegionIsTreated)
{
    using namespace SecretTest;
    for (const TPaintOrderCase& c : PaintOrderCases()) {
        TSecretDocument doc;
        c.arrange(doc);
        for (const int format : {int(sfSVG), int(sfHTML)}) {
            TShareOptions options = Options(format == sfHTML, false);
            options.forFile = true;
            EXPECT_TRUE(ShowsAsPainted(c, DataUriPictures(Write(doc.canvas, format, options))))
                << (format == sfSVG ? "shared SVG" : "HTML page");
        }
        EXPECT_TRUE(ShowsAsPainted(c, ContainerPictures(PasteContainer(doc.canvas)))) << "paste format";
    }
}
