// The skin reader: tags, conditional blocks, colours, calculated variables
// and what it does with hostile skins.
#include "WebExportFixture.h"

#include "webexport/KRVSkinReader.h"

using namespace WebExportTest;

namespace {

// The variables are inserted as XML, so a tag inside a formula has to be written with &lt; and
// &gt;. The html goes into a CDATA section and can hold tags as they are, but not the sequence
// that ends the section.
QByteArray Skin(const QString& variables, const QString& html)
{
    return (QStringLiteral("<skin name=\"S\" description=\"D\"><variables>") + variables
            + QStringLiteral("</variables><htmlcode><![CDATA[") + html + QStringLiteral("]]></htmlcode></skin>"))
        .toUtf8();
}

QString Expand(TKRVSkinReader& skin)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    skin.SaveSkinToStream(out);
    return QString::fromUtf8(out.data());
}

} // namespace

TEST(WebExportSkin, TagsBlocksAndVariables)
{
    // NAMED has a default that Init replaces below, using the name in lower case: names are
    // matched without regard to case, as the title tag in the cases shows too.
    const QString vars = QStringLiteral(
        "<v name=\"TITLE\" type=\"cdata\"/><v name=\"AUDIOCONTROLS\"/><v name=\"T\" default=\"true\"/>"
        "<v name=\"NAMED\" default=\"skin\"/><v name=\"ZENTRO\"/>");
    // Tags with a blank in them or with an undeclared name stay as text. A closing tag alone
    // vanishes, and a block that is never closed and not shown takes the rest of the page with it.
    // T gives neither its IF nor its IFNOT block although its default is true, so a default does
    // not decide a condition.
    struct Case {
        const char* html;
        bool audio;
        const char* expected;
    } cases[] = {
        {"plain text ü", false, "plain text ü"},
        {"<title><%title%></title>", false, "<title>Doc &amp; co</title>"},
        {"<%UNDECLARED%>", false, "<%UNDECLARED%>"},
        {"<% TITLE %>|<%TITLE %>", false, "<% TITLE %>|<%TITLE %>"},
        {"[<%IF:AUDIOCONTROLS%>a<%/IF:AUDIOCONTROLS%>]", true, "[a]"},
        {"[<%IF:AUDIOCONTROLS%>a<%/IF:AUDIOCONTROLS%>]", false, "[]"},
        {"[<%IFNOT:AUDIOCONTROLS%>a<%/IFNOT:AUDIOCONTROLS%>]", false, "[a]"},
        {"[<%IF:T%>a<%/IF:T%><%IFNOT:T%>b<%/IFNOT:T%><%IF:NOPE%>c<%/IF:NOPE%>]", false, "[]"},
        {"x<%/IF:AUDIOCONTROLS%>y", false, "xy"},
        {"x<%IF:AUDIOCONTROLS%>never closed", false, "x"},
        {"<%NAMED%>", false, "player"},
        {"<%ZENTRO%><%ZENTRO%>", false, "<m/><m/>"},
    };
    for (const Case& c : cases) {
        TKRVSkinReader skin;
        ASSERT_TRUE(skin.LoadFromText(Skin(vars, QString::fromUtf8(c.html))));
        skin.Init({QStringLiteral("named=player")});
        TWebDoc doc(1);
        skin.canvas = &doc.canvas;
        // The title is handed over already escaped and is inserted unchanged; escaping it in the
        // reader would give &amp;amp;.
        skin.metaTitle = QStringLiteral("Doc &amp; co");
        skin.audioControls = c.audio;
        QBuffer markup;
        markup.setData("<m/>");
        markup.open(QIODevice::ReadOnly);
        // The markup comes from a stream, yet the case with two ZENTRO tags expects it twice, so
        // the second tag must not find the stream at its end.
        skin.objectStream = &markup;
        EXPECT_EQ(Expand(skin), QString::fromUtf8(c.expected)) << c.html;
    }
}

TEST(WebExportSkin, ColoursAndCalculatedVariables)
{
    // The order is alpha, red, green, blue. 80 is 128 of 255, hence 0.50; full alpha gives the
    // short form and zero alpha gives none. In the last case the unreadable alpha counts as 1.00
    // while 11, 22 and 33 are still read as 17, 34 and 51.
    struct Case {
        const char* in;
        const char* css;
    } colours[] = {{"#80FF0000", "rgba(255,0,0,0.50)"}, {"#FF00FF00", "#00FF00"}, {"#00000000", "none"},
                   {"", "none"},                       {"#8", "rgba(0,0,0,1.00)"},   {"#ZZ112233", "rgba(17,34,51,1.00)"}};
    for (const Case& c : colours)
        EXPECT_EQ(TKRVSkinReader::SkinColorToCSS(QString::fromUtf8(c.in)), QString::fromUtf8(c.css)) << c.in;

    TWebDoc doc(1);
    doc.canvas.SetSize(1024, 768);
    TKRVSkinReader skin;
    ASSERT_TRUE(skin.LoadFromText(Skin(
        QStringLiteral("<v name=\"CANVASWIDTH\"/><v name=\"HALF\" type=\"calc\">&lt;%CANVASWIDTH%&gt;/2</v>"
                       "<v name=\"BAD\" type=\"calc\">&lt;%CANVASWIDTH%&gt; +</v>"
                       "<v name=\"A\" type=\"calc\">&lt;%B%&gt;+1</v><v name=\"B\" type=\"calc\">&lt;%A%&gt;+1</v>"
                       "<v name=\"SELF\" type=\"calc\">&lt;%SELF%&gt;&lt;%SELF%&gt;</v>"),
        QStringLiteral("<%HALF%>|<%BAD%>|<%A%>|<%SELF%>"))));
    skin.canvas = &doc.canvas;
    // HALF is 1024/2, so 512. BAD cannot be calculated and stays as text with its tag replaced. A
    // takes in B, which names A again: that inner tag is left alone, giving <%A%>+1+1. SELF stops
    // in the same way at its first step.
    EXPECT_EQ(Expand(skin), QStringLiteral("512|1024 +|<%A%>+1+1|<%SELF%><%SELF%>"));
}

TEST(WebExportSkin, HostileSkinsAreRefusedOrCut)
{
    TKRVSkinReader skin;
    QString error;
    // One byte above the limit is enough for a refusal.
    EXPECT_FALSE(skin.LoadFromText(QByteArray(TKRVSkinReader::MaxSkinBytes + 1, ' '), &error));
    EXPECT_FALSE(skin.LoadFromText("<skin><unclosed></skin>", &error));
    EXPECT_FALSE(error.isEmpty());

    // Each level doubles the text: the formula stops growing at 64 KiB.
    QString vars = QStringLiteral("<v name=\"V0\" type=\"calc\">xxxxxxxxxxxxxxxx</v>");
    // For i = 1 this makes V1 out of two V0 tags. QString::arg replaces only a percent sign
    // followed by a digit, so those of the tags stay.
    for (int i = 1; i <= 30; ++i)
        vars += QStringLiteral("<v name=\"V%1\" type=\"calc\">&lt;%V%2%&gt;&lt;%V%2%&gt;</v>").arg(i).arg(i - 1);
    // Without a limit V30 would be 16 characters doubled 30 times, about 17 thousand million.
    ASSERT_TRUE(skin.LoadFromText(Skin(vars, QStringLiteral("<%V30%>"))));
    const QString out = Expand(skin);
    EXPECT_LE(out.size(), TKRVSkinReader::MaxCalcText);
    // The lower bound shows that the text is cut at the limit and not dropped altogether.
    EXPECT_GT(out.size(), 1000);
}

TEST(WebExportSkin, MissingSkinStopsTheExport)
{
    TResourceFolder res;
    QFile::remove(res.Path(QStringLiteral("Skins/default.xml")));
    TWebDoc doc;
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_FALSE(e.SaveToStream(out));
    EXPECT_TRUE(e.Notifications().join('\n').contains(QLatin1String("default.xml")));

    // A bare skin name is looked up in Skins first.
    WriteFileSafely(res.Path(QStringLiteral("Skins/mine.xml")), Skin(QString(), QStringLiteral("MINE")));
    e.SetPlayerSkin(QStringLiteral("mine.xml"));
    EXPECT_TRUE(e.SaveToStream(out));
    // The buffer is the one from the failed export and may still hold something from it, so only
    // the end is compared.
    EXPECT_TRUE(out.data().endsWith("MINE"));
}

// The template is read in one pass: runs of openings that never close or
// close too late stay as they are (each once restarted the scan one character
// later), and the values put into a page stop at its cap.
TEST(WebExportSkin, TemplatesAreReadInOnePassAndThePageIsCapped)
{
    // The expected output is the run unchanged plus the value of the one real tag behind it. In
    // the first run that tag directly follows the openings, so the reader must still recognise the
    // last one.
    const QString runs[] = {
        QStringLiteral("<%").repeated(300000),
        QStringLiteral("<%").repeated(300000) + QStringLiteral("%>"),
        QStringLiteral("<%a").repeated(200000) + QStringLiteral(" %>"),
    };
    for (const QString& run : runs) {
        TKRVSkinReader skin;
        ASSERT_TRUE(skin.LoadFromText(Skin(QStringLiteral("<v name=\"A\" default=\"x\"/>"), run + QStringLiteral("<%A%>"))));
        EXPECT_EQ(Expand(skin), run + QStringLiteral("x"));
        // Text of the template that is merely copied does not trip the cap, even at 600,000
        // characters.
        EXPECT_FALSE(skin.Capped());
    }

    // A document's value of 64 KiB used 400 times: the page stops growing.
    TKRVSkinReader skin;
    const QString tags = QStringLiteral("<%V%>").repeated(400);
    ASSERT_TRUE(skin.LoadFromText(Skin(QStringLiteral("<v name=\"V\"/>"), tags)));
    // Replaced in full, 400 times 65,536 would be over 26 million characters.
    skin.Init({QStringLiteral("V=") + QString(64 * 1024, QLatin1Char('v'))});
    const QString page = Expand(skin);
    EXPECT_TRUE(skin.Capped());
    // Tags met after the cap stay in the page as text, so it may exceed the cap by their length,
    // at most 400 times 5 characters. The next check shows that less than one whole value was left
    // unused.
    EXPECT_LE(page.size(), TKRVSkinReader::MaxPageText + tags.size());
    EXPECT_GT(page.size(), TKRVSkinReader::MaxPageText - 64 * 1024);
    EXPECT_TRUE(page.endsWith(QLatin1String("<%V%>")));
}

// A document's player variables set the skin's own settings; the page parts
// (escaped by the page writer) and the calculated variables keep theirs.
TEST(WebExportSkin, DocumentVariablesNeverReplaceThePageParts)
{
    TResourceFolder res;
    TWebDoc doc;
    doc.canvas.Config().MetaTitle = QStringLiteral("Fish & chips");
    doc.canvas.Config().MetaDescription = QStringLiteral("a <b>menu</b>");
    // The first four name page parts or calculated values, one of them in lower case, and must
    // have no effect. STRIPCOLOR belongs to the skin and is taken: with its full alpha, #FF123456
    // comes out as #123456.
    doc.canvas.Config().PlayerVariables = QStringList{
        QStringLiteral("title=<script>alert(1)</script>"), QStringLiteral("DESCRIPTION=<script>alert(2)</script>"),
        QStringLiteral("THUMBWIDTH=<script>alert(3)</script>"), QStringLiteral("CANVASWIDTH=<script>alert(4)</script>"),
        QStringLiteral("STRIPCOLOR=#FF123456")};
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    const QString page = doc.Page(e);
    EXPECT_FALSE(page.contains(QLatin1String("alert("))) << page.left(3000).toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("<title>Fish &amp; chips</title>")));
    EXPECT_TRUE(page.contains(QLatin1String("content=\"a &lt;b&gt;menu&lt;/b&gt;\"")));
    EXPECT_TRUE(page.contains(QLatin1String("background:#123456")));

    // The cap of the page's values is reported by the export.
    WriteFileSafely(res.Path(QStringLiteral("Skins/big.xml")),
                    Skin(QStringLiteral("<v name=\"V\"/>"), QStringLiteral("<%V%>").repeated(400)));
    // The exporter works on the document's canvas, so settings changed after it was made count for
    // the next export.
    doc.canvas.Config().PlayerVariables = QStringList{QStringLiteral("V=") + QString(64 * 1024, QLatin1Char('v'))};
    e.SetPlayerSkin(QStringLiteral("big.xml"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Reaching the cap does not fail the export; it only adds a notification.
    EXPECT_TRUE(e.SaveToStream(out));
    EXPECT_TRUE(e.Notifications().join('\n').contains(QLatin1String("were not all replaced")))
        << e.Notifications().join('\n').toStdString();
}
