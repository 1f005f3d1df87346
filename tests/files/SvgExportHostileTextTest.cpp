// Hostile document texts through every field that reaches the SVG export:
// the file stays well-formed (xmllint), nothing the text holds turns into an
// element or an attribute, and titles and descriptions read back as the
// text itself.
#include "HostileText.h"
#include "SvgObjectExportFixture.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"

#include <QImage>
#include <cstring>
#include <pugixml.hpp>

namespace {

// A real, decodable picture of 4 by 4 pixels. The test varies only the file name given along with
// it, so loading has to succeed for every hostile text.
QByteArray Png()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(0xFF00AA00);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return b.data();
}

// Elements named "pwn" and attributes named "onpwn" anywhere below node.
int Injected(pugi::xml_node node)
{
    // Walks all levels below the node by recursion. Text and CDATA nodes are skipped on purpose:
    // the hostile words may appear there as content, and only a parsed element or attribute shows
    // that they broke out.
    int n = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(c.name());
        // The second comparison catches the name behind a namespace prefix, as in "a:pwn". The
        // attribute check gets the same effect by comparing only the end of the name.
        if (name == QLatin1String("pwn") || name.endsWith(QLatin1String(":pwn")))
            ++n;
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
            if (QString::fromUtf8(a.name()).endsWith(QLatin1String("onpwn")))
                ++n;
        n += Injected(c);
    }
    return n;
}

// Reads the node's first text child and collapses runs of white space, so line breaks and indents
// don't count as differences.
QString Text(pugi::xml_node node) { return QString::fromUtf8(node.child_value()).simplified(); }

// Returns the first match in document order, or an empty node that the caller has to test. An
// element without an id gives an empty string, not null, so strcmp can take it.
pugi::xml_node ById(pugi::xml_node root, const char* id)
{
    return root.find_node([id](pugi::xml_node n) { return std::strcmp(n.attribute("id").value(), id) == 0; });
}

} // namespace

TEST(SvgExportHostileText, EveryFieldStaysTextInAWellFormedFile)
{
    for (const QString& hostile : HostileTexts()) {
        SCOPED_TRACE(hostile.toStdString());
        // A new document for each text keeps the fields of one round from reaching the next.
        TSvgSlide doc;
        auto& config = doc.canvas.Config();
        config.MetaTitle = hostile;
        config.MetaDescription = hostile;
        doc.slide->SetFrameTitle(hostile);
        doc.slide->SetFrameNotes(hostile);

        auto* box = doc.Add<TKRVShape>(QStringLiteral("Box"), QRectF(10, 10, 100, 50));
        box->SetShape(new TRectangle(box));
        // Here the text is only the tail of an ordinary link; the Light shape below uses it as the
        // entire link, so both positions are covered.
        box->SetHref(QStringLiteral("https://example.test/?q=") + hostile);
        box->SetHrefTarget(hostile);
        box->SetHrefTitle(hostile);
        box->SetHtmlClasses(QStringLiteral("own ") + hostile);
        box->DataAttributes() << (QStringLiteral("note=") + hostile);
        auto* light = doc.Add<TKRVShape>(QStringLiteral("Light"), QRectF(10, 100, 100, 50));
        light->SetShape(new TRectangle(light));
        light->SetHref(hostile);
        light->SetHrefTarget(QStringLiteral("_lightbox"));
        light->SetHrefTitle(hostile);
        auto* text = doc.Add<TKRVText>(QStringLiteral("Words"), QRectF(200, 10, 400, 200));
        text->SetIsHTML(true);
        // Escaped here so that the HTML reader takes the text as content and as a link value, not
        // as markup. The exporter then has to escape it again by itself. One arg call fills all
        // three places, and a "%1" inside the hostile text isn't expanded again.
        text->SetHTML(QStringLiteral("<body><p>%1</p><p><a href=\"%1\">%1</a></p></body>").arg(hostile.toHtmlEscaped()));
        auto* picture = doc.Add<TKRVImage>(QStringLiteral("Shot"), QRectF(10, 200, 40, 40));
        ASSERT_TRUE(picture->LoadFromData(Png(), hostile + QStringLiteral(".png")));
        // Set again after loading, so the picture measures 40 by 40 whatever loading did to its
        // bounds.
        picture->SetBoundsRect(QRectF(10, 200, 40, 40));
        auto* filled = doc.Add<TKRVShape>(QStringLiteral("Filled"), QRectF(60, 200, 40, 40));
        filled->SetShape(new TRectangle(filled));
        filled->LoadFillBitmapFromData(Png(), hostile + QStringLiteral(".png"));
        filled->SetFillType(TFillType::Bitmap);

        // Editable with pictures embedded, plain with pictures embedded, and
        // plain with pictures named by their files.
        for (const auto& [editable, embedded] : {std::pair{true, true}, std::pair{false, true}, std::pair{false, false}}) {
            SCOPED_TRACE(editable ? "editable" : embedded ? "plain" : "plain, pictures by name");
            // The callback adjusts the exporter for this round, and the result is read from
            // doc.bytes. All three rounds export the same document, so an export must not change
            // it.
            doc.Export([editable, embedded](TKRVExporter& e) {
                e.SetExportKRVAttributes(editable);
                e.SetExportImagesBase64(embedded);
            });
            // A malformed file ends the test here, because the checks below need a parsed tree.
            ASSERT_EQ(XmlLint(doc.bytes), 0);
            pugi::xml_document xml;
            ASSERT_TRUE(xml.load_buffer(doc.bytes.constData(), size_t(doc.bytes.size())));
            const pugi::xml_node svg = xml.child("svg");
            ASSERT_TRUE(svg);
            EXPECT_EQ(Injected(xml), 0);
            // The expected value is what MarkupVisible makes of the text, compared after white
            // space is collapsed. Title and description go through the same check because both
            // were given the same text.
            EXPECT_EQ(Text(svg.child("title")), MarkupVisible(hostile));
            EXPECT_EQ(Text(svg.child("desc")), MarkupVisible(hostile));
            const pugi::xml_node boxGroup = ById(svg, "Box");
            ASSERT_TRUE(boxGroup);
            EXPECT_EQ(Text(boxGroup.child("title")), MarkupVisible(hostile));
            // Only the start of the attribute is compared: the exporter's own classes, then the
            // harmless "own" set before the hostile part. Whether the rest broke out of the
            // attribute is already answered by the count of injected names.
            EXPECT_TRUE(QString::fromUtf8(boxGroup.attribute("class").value()).startsWith(QLatin1String("ztoitem shape own ")));
        }
    }
}
