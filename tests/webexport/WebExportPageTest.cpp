// The page writer: page parts, meta tags, scripts, the base element and the
// start call, through the program's default skin and the stub player.
#include "WebExportFixture.h"

#include "model/KRVGroup.h"

using namespace WebExportTest;

TEST(WebExportPage, EmptyDocumentGivesTheFrameScriptsAndStartCall)
{
    TResourceFolder res;
    TWebDoc doc(0);
    // The audio level is a percentage in the document and a fraction in the page: 35 becomes the
    // 0.35 at the end of the start call checked below.
    doc.canvas.Config().DefaultAudioLevel = 35;
    doc.canvas.Config().EnableKeys = true;
    doc.canvas.Config().Loop = false;
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    const QString page = doc.Page(e);
    // Checked on the raw bytes, since a byte order mark need not survive decoding to a string. The
    // number in brackets is the length of the address after it: about:internet has 14 characters.
    EXPECT_TRUE(doc.bytes.startsWith("\xEF\xBB\xBF<!doctype html>\r\n<!-- saved from url=(0014)about:internet -->"));
    EXPECT_TRUE(page.contains(QLatin1String("Pictova")));
    // The canvas element closes right after its own line break, which shows that no object element
    // was written between the two tags.
    EXPECT_TRUE(page.contains(QLatin1String("<div id=\"ztobase\" style=\"display:none;position:absolute;top:50%;left:50%;"
                                            "transform-origin:left top\" data-width=\"800\" data-height=\"600\">\r\n"
                                            "<div id=\"ztocanvas\" style=\"position:absolute\">\r\n</div>\r\n</div>\r\n")));
    EXPECT_TRUE(page.contains(QLatin1String("zentro = initZentro(true,false,false,0.35);"))) << page.toStdString();
    // Compared as one string, so the order of the scripts and the CRLF between them count too,
    // with zentro.js after its four companions.
    const QString scripts = QStringLiteral(
        "<script src=\"js/zentroAni.js\" type=\"text/javascript\"></script>\r\n"
        "<script src=\"js/zentroCss.js\" type=\"text/javascript\"></script>\r\n"
        "<script src=\"js/zentroTime.js\" type=\"text/javascript\"></script>\r\n"
        "<script src=\"js/zentroEase.js\" type=\"text/javascript\"></script>\r\n"
        "<script src=\"js/zentro.js\" type=\"text/javascript\"></script>");
    EXPECT_TRUE(page.contains(scripts)) << page.toStdString();
    // The document's settings stay as they were.
    EXPECT_EQ(doc.canvas.Config().StartWith, TStartFrameType::FirstFrame);
}

TEST(WebExportPage, MetaTagsFollowTheDocumentSettings)
{
    TResourceFolder res;
    TWebDoc doc(1);
    auto& c = doc.canvas.Config();
    // With the title cleared, og:title falls back to a fixed text while twitter:title is written
    // empty; the expected tags below hold both.
    c.MetaTitle.clear();
    // The picture's address is built from this one by replacing the last segment: show/index.html
    // gives show/images/preview.jpg.
    c.MetaURL = QStringLiteral("https://example.test/show/index.html");
    c.MetaPublisher = QStringLiteral("A & B");
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    TWebStreamList list;
    ASSERT_TRUE(e.SaveToStreamlist(list)) << e.Notifications().join('\n').toStdString();
    // If no stream is called index.html the page stays empty and the tag checks below fail.
    QString page;
    for (const TWebStream& s : list)
        if (s.Name == QLatin1String("index.html"))
            page = QString::fromUtf8(s.Data);
    const QStringList expected{
        QStringLiteral("<meta property=\"og:title\" content=\"Presentation title\" />"),
        QStringLiteral("<meta property=\"og:type\" content=\"website\" />"),
        QStringLiteral("<meta property=\"og:site_name\" content=\"A &amp; B\" />"),
        QStringLiteral("<meta property=\"og:url\" content=\"https://example.test/show/index.html\" />"),
        QStringLiteral("<meta property=\"og:image\" content=\"https://example.test/show/images/preview.jpg\" />"),
        QStringLiteral("<meta property=\"og:image:width\" content=\"800\" />"),
        QStringLiteral("<meta property=\"og:image:alt\" content=\"\" />"),
        QStringLiteral("<meta property=\"twitter:title\" content=\"\" />"),
        QStringLiteral("<meta property=\"twitter:creator\" content=\"A &amp; B\" />"),
    };
    for (const QString& tag : expected)
        EXPECT_TRUE(page.contains(tag + QStringLiteral("\r\n"))) << tag.toStdString();
}

TEST(WebExportPage, ObjectElementsCarryGeometryClassesAndLinks)
{
    TResourceFolder res;
    TWebDoc doc;
    TKRVShape* box = doc.AddRect(QStringLiteral("Box"), QRectF(10, 20, 100, 50));
    box->SetHref(QStringLiteral("#+"));
    box->SetHrefCursor(4);
    box->SetOpacity(0.5f);
    TKRVShape* web = doc.AddRect(QStringLiteral("Out"), QRectF(0, 100, 10, 10));
    // The address ends up in a script string inside an attribute, so it is escaped twice: the
    // quote becomes \' for the script and then \&apos; for the markup, and & becomes &amp;.
    web->SetHref(QStringLiteral("https://example.test/it's?a=1&b=2"));
    web->SetHrefTarget(QStringLiteral("_blank"));
    TKRVShape* none = doc.AddRect(QStringLiteral("NoSlide"), QRectF(0, 200, 10, 10));
    // No slide has this name, so the element expected below has neither role nor onclick.
    none->SetHref(QStringLiteral("#nothere"));
    // Of the four entries just ok=1 reaches the page. Two have a blank in the name, and scale
    // would repeat the data-scale that the writer sets itself. The expected text runs from
    // data-rotate to style without a gap, so a further attribute would break the match.
    none->DataAttributes() << QStringLiteral("ok=1") << QStringLiteral("bad name=x") << QStringLiteral("x onclick=1")
                           << QStringLiteral("scale=9");
    auto* g = doc.Add<TKRVGroup>(QStringLiteral("Empty"), QRectF(0, 0, 10, 10));
    g->SetOpacity(0.25f);
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    const QString page = doc.Page(e);
    EXPECT_TRUE(page.contains(QLatin1String(
        "<div class=\"ztoitem shape\" id=\"Box\" role=\"link\" onclick=\"javascript:zentro.next()\" data-scale=\"1\" "
        "data-rotate=\"0\" style=\"position:absolute;left:10px;top:20px;width:100px;height:50px;cursor:zoom-in;opacity:0.5\">")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String(
        "onclick=\"javascript:window.open('https://example.test/it\\&apos;s?a=1&amp;b=2','_blank')\"")));
    EXPECT_TRUE(page.contains(QLatin1String("<div class=\"ztoitem shape\" id=\"NoSlide\" data-scale=\"1\" data-rotate=\"0\" "
                                            "data-ok=\"1\" style=")));
    // An empty group is still written, but hidden and without position or size in its style.
    EXPECT_TRUE(page.contains(QLatin1String("id=\"Empty\" data-scale=\"1\" data-rotate=\"0\" style=\"display:none;opacity:0.25\"")));
    EXPECT_TRUE(page.contains(QLatin1String("class=\"ztoitem frame ztoframe\" id=\"Slide1\"")));
    EXPECT_TRUE(page.contains(QLatin1String("data-frameindex=\"1\" data-framew=\"800\"")));
    // This counts the notifications of the whole export, so another object above that causes one
    // changes the number.
    EXPECT_EQ(e.Notifications().size(), 3);
}

TEST(WebExportPage, StoredEndTagsCannotCloseThePagesElements)
{
    TResourceFolder res;
    TWebDoc doc;
    auto* text = doc.Add<TKRVText>(QStringLiteral("T"), QRectF(0, 0, 200, 100));
    text->SetHTML(QStringLiteral("<body><p>before</p></div></div><p>after</p></body>"));
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    const QString page = doc.Page(e);
    const qsizetype at = page.indexOf(QLatin1String("id=\"T\""));
    // Without this stop, a missing element would give position -1 and the slice below would be cut
    // from the wrong place.
    ASSERT_GE(at, 0);
    const QString line = page.mid(at, page.indexOf(QLatin1String("\r\n"), at) - at);
    // The element's own start tag stands before the id.
    EXPECT_EQ(line.count(QLatin1String("<div")), line.count(QLatin1String("</div>"))) << line.toStdString();
    // The text behind the two surplus end tags must survive: dropping the tags is right, cutting
    // the text off at them is not.
    EXPECT_TRUE(line.contains(QLatin1String("after")));
}
