// Parsing and writing markup: the tree a browser builds, well-formed XHTML
// that parses back to the same tree, and the clean-up of untrusted markup.
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtParser.h"
#include "platform/richtext/HtSerializer.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Well-formed XML once wrapped in one root element (as the SVG export does).
bool IsWellFormed(const QString& markup, QString* error = nullptr)
{
    // The reader is an XML reader, not an HTML one, so an unclosed br, an unquoted attribute value
    // or an undeclared name such as &nbsp; counts as an error. The wrapper lets plain text and
    // several top-level elements through, which XML would refuse without a root.
    QXmlStreamReader r(QStringLiteral("<body xmlns=\"http://www.w3.org/1999/xhtml\">") + markup
                       + QStringLiteral("</body>"));
    // atEnd() also turns true at the first error, so the loop ends on malformed markup too.
    while (!r.atEnd())
        r.readNext();
    // The message is written on failure alone; after a success the caller's string is as it was.
    if (r.hasError() && error)
        *error = r.errorString();
    return !r.hasError();
}

// Parses into a document of its own and writes it back without asking for a layout. As no state
// carries over between calls, feeding the result in again shows whether the writer's output is
// stable.
QString Serialise(const QString& html)
{
    THtDocument d;
    d.SetHTML(html);
    return d.HTML();
}

} // namespace

TEST(HtMarkup, RoundTripOfRealWorldFragmentsIsWellFormedStableAndKeepsText)
{
    // Each fragment holds something that HTML takes and XML may not: cells left open, b and i
    // overlapping, the undeclared prefix in o:p, a double quote inside an attribute value,
    // characters such as U+0001 that XML 1.0 forbids, and a double hyphen inside a comment.
    const QString fragments[] = {
        QStringLiteral("<body><p style=\"text-align:center\">&nbsp;</p></body>"),
        QStringLiteral("<body><ul><li>one</li><li>two<ul><li>inner</li></ul></li></ul><ol><li>a</li></ol></body>"),
        QStringLiteral("<table border=1><tr><td colspan=2>A &amp; B</td></tr><tr><td>1<td>2</table>"),
        QStringLiteral("<p>unclosed <b>bold <i>both</b> italic?</p><li>orphan"),
        QStringLiteral("<p>entities: &lt;tag&gt; &quot;q&quot; &copy; &#x1F600; &nbsp;x</p>"),
        QStringLiteral("<p class=MsoNormal>Word<o:p></o:p></p><p style='font-family:\"Segoe UI\"'>q</p>"),
        QStringLiteral("<div><span style=\"color:#ff0000\">red</span><br>next<br/><img src=\"x.png\" alt='a\"b'></div>"),
        QStringLiteral("<p>a\u0001b\uFFFFc</p><!-- a -- comment -->"),
        QStringLiteral("<svg viewBox=\"0 0 10 10\"><circle r=\"4\"/></svg><p>after</p>"),
        QStringLiteral("plain text with < and & and > signs"),
    };
    for (const QString& html : fragments) {
        SCOPED_TRACE(html.toStdString());
        THtDocument d;
        d.SetHTML(html);
        const QString once = d.HTML();
        QString error;
        EXPECT_TRUE(IsWellFormed(once, &error)) << once.toStdString() << "\n" << error.toStdString();
        // The first pass may rewrite the input, but a second pass over its output must change
        // nothing.
        EXPECT_EQ(Serialise(once), once);
        THtDocument again;
        again.SetHTML(once);
        // The text is compared between two trees, not with the raw input, so what the parser
        // itself drops or replaces does not count. What is caught is text lost or changed by
        // writing and parsing again.
        EXPECT_EQ(again.Body()->TextContent(), d.Body()->TextContent());
    }
}

TEST(HtMarkup, ImpliedElementsAreNotWrittenButWrittenOnesAre)
{
    // The tree gets a body in both this case and the next, but it is written just where the input
    // had the tag.
    EXPECT_EQ(Serialise(QStringLiteral("<p>x</p>")), QStringLiteral("<p>x</p>"));
    EXPECT_EQ(Serialise(QStringLiteral("<body><p>x</p></body>")), QStringLiteral("<body><p>x</p></body>"));
    // HTML parsing puts a tbody between table and tr. It must not show up here, while the next
    // case, which spells it out, must keep it.
    EXPECT_EQ(Serialise(QStringLiteral("<table><tr><td>1</td></tr></table>")),
              QStringLiteral("<table><tr><td>1</td></tr></table>"));
    EXPECT_EQ(Serialise(QStringLiteral("<table><tbody><tr><td>1</td></tr></tbody></table>")),
              QStringLiteral("<table><tbody><tr><td>1</td></tr></tbody></table>"));
    // Malformed input gets the browser's tree, closed.
    EXPECT_EQ(Serialise(QStringLiteral("<p>a<b>b<p>c")), QStringLiteral("<p>a<b>b</b></p><p><b>c</b></p>"));
}

TEST(HtMarkup, EscapingOfTextAttributesAndNoBreakSpace)
{
    // The value comes in single quotes and goes out in double quotes, so the bare quote inside it
    // has to become &quot;. The no-break space is written by number because XML does not know the
    // name nbsp.
    EXPECT_EQ(Serialise(QStringLiteral("<p title='a\"b&amp;c<d'>x&nbsp;&lt;y&gt;</p>")),
              QStringLiteral("<p title=\"a&quot;b&amp;c&lt;d\">x&#160;&lt;y&gt;</p>"));
    // An hr cannot stand inside a p, so it closes the paragraph; the </p> left over then makes an
    // empty paragraph of its own, as in browsers.
    EXPECT_EQ(Serialise(QStringLiteral("<p>a<br>b<hr></p>")), QStringLiteral("<p>a<br/>b</p><hr/><p></p>"));
    // Quotes are encoded as well, so the result also fits inside a double-quoted attribute value.
    EXPECT_EQ(HtmlEncode(QStringLiteral("a & \"b\" <c>\u00A0")), QStringLiteral("a &amp; &quot;b&quot; &lt;c&gt;&#160;"));
}

TEST(HtMarkup, UntrustedMarkupLosesScriptsHandlersAndScriptLinks)
{
    THtDocument d;
    THtParseOptions untrusted;
    untrusted.Untrusted = true;
    // The first link has a leading space, mixed case and a tab inside the scheme name. Browsers
    // ignore all three when they read a URL, so a plain comparison with "javascript:" would not
    // recognise it.
    d.SetHTML(QStringLiteral("<p onclick=\"x()\">a<script>alert(1)</script><a href=\" JaVa\tScript:alert(1)\">l</a>"
                             "<a href=\"https://example.org/\">ok</a><img src=x onerror=alert(1)>"
                             "<iframe src=\"evil\"></iframe><svg><script>1</script></svg></p>"),
              untrusted);
    const QString out = d.HTML();
    // One search covers the HTML script, the one inside the svg and the link: the tab splits
    // "JaVa" from "Script", so looking for "javascript" would miss a link that was kept.
    EXPECT_FALSE(out.contains(QStringLiteral("script"), Qt::CaseInsensitive)) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("onclick")));
    EXPECT_FALSE(out.contains(QStringLiteral("onerror")));
    EXPECT_FALSE(out.contains(QStringLiteral("iframe")));
    // The harmless link has to survive, otherwise dropping everything would pass the checks above.
    EXPECT_TRUE(out.contains(QStringLiteral("href=\"https://example.org/\"")));
    // The same markup from the document itself is kept.
    THtDocument trusted;
    trusted.SetHTML(QStringLiteral("<p onclick=\"x()\">a</p>"));
    EXPECT_TRUE(trusted.HTML().contains(QStringLiteral("onclick")));
}

// Dropped tells whether the untrusted tree differs from the trusted one:
// when nothing was dropped, both write the same markup.
TEST(HtMarkup, UntrustedParseTellsWhetherItDroppedAnything)
{
    const struct {
        const char* html;
        bool dropped;
    } cases[] = {
        {"<body><p style=\"text-align:center\">a <b>b</b></p><table><tr><td>c</td></tr></table></body>", false},
        {"<p onclick=\"x()\">a</p>", true},
        {"<p>a<!-- note -->b</p>", true},
        {"<p>a<script>1</script></p>", true},
        {"<p style=\"width:expression(1)\">a</p>", true},
        {"<a href=\"javascript:x()\">a</a>", true},
        {"<a href=\"https://example.org/\">a</a><img src=\"p.png\">", false},
    };
    for (const auto& c : cases) {
        const QString html = QString::fromUtf8(c.html);
        // Starts as the opposite of the expected answer, so a parser that never writes the flag
        // fails in every case.
        bool dropped = !c.dropped;
        THtParseOptions untrusted;
        untrusted.Untrusted = true;
        untrusted.Dropped = &dropped;
        // The parsed tree is a temporary that lives until the end of the full expression, long
        // enough for Markup to read it through the raw pointer.
        const QString cleaned = THtSerializer::Markup(THtParser::ParseDocument(html, untrusted).get(), false);
        EXPECT_EQ(dropped, c.dropped) << c.html;
        const QString trusted = THtSerializer::Markup(THtParser::ParseDocument(html).get(), false);
        // Checked in both directions: a false flag promises identical markup, a true one that
        // something really differs, as with the comment in the third case.
        if (!dropped)
            EXPECT_EQ(cleaned, trusted) << c.html;
        else
            EXPECT_NE(cleaned, trusted) << c.html;
        // Set to true so that the cases that drop nothing pass just when ParseFragment clears the
        // flag itself.
        dropped = true;
        (void)THtParser::ParseFragment(html, QStringLiteral("body"), untrusted);
        EXPECT_EQ(dropped, c.dropped) << c.html;
    }
}

TEST(HtMarkup, DeepNestingIsFlattenedNotACrash)
{
    QString html;
    // None of the 20000 elements is closed. Code that recursed once per level could run out of
    // stack while parsing, writing or laying out, so the checks below go through all three.
    for (int i = 0; i < 20000; ++i)
        html += QStringLiteral("<div>");
    html += QStringLiteral("deep");
    THtDocument d;
    d.SetHTML(html);
    EXPECT_EQ(d.Body()->TextContent(), QStringLiteral("deep"));
    EXPECT_TRUE(IsWellFormed(d.HTML()));
    EXPECT_GT(d.ContentHeight(), 0);
}

TEST(HtMarkup, TreeWalkingPathsTagIndexAndInnerHtml)
{
    THtDocument d;
    d.SetHTML(QStringLiteral("<body><ul><li>a</li><li>b</li></ul><p>c</p></body>"));
    THtNode* body = d.Body();
    ASSERT_EQ(body->Tag(), QStringLiteral("body"));
    // Children count from 0, and the markup has no white space between the tags that could add
    // text nodes, so Child(1) is the second li.
    THtNode* secondLi = body->NodebyName(u"ul")->Child(1);
    // The path holds tag names without positions, so both list items have this same path; TagIndex
    // tells them apart.
    EXPECT_EQ(secondLi->Path(), QStringLiteral("html/body/ul/li"));
    EXPECT_EQ(secondLi->TagIndex(), 1);
    // Document order visits every node once and ends with null.
    QStringList order;
    // The walk starts after the root because the root is a node above html. The head appears in
    // the list although the markup has none.
    for (THtNode* n = d.Root()->NextElement(); n; n = n->NextElement())
        order << (n->IsTextNode() ? n->Data() : n->Tag());
    EXPECT_EQ(order.join(u','), QStringLiteral("html,head,body,ul,li,a,li,b,p,c"));
    // Going back from a first child leads to its parent, the reverse of the forward walk.
    EXPECT_EQ(secondLi->FirstChild()->PrevElement(), secondLi);

    // Replaces the children of the li and keeps the li itself, so secondLi stays usable while a
    // pointer to its old text would not.
    secondLi->SetInnerHTML(QStringLiteral("<b>x</b> &amp; y"));
    EXPECT_EQ(d.BodyHTML(), QStringLiteral("<ul><li>a</li><li><b>x</b> &amp; y</li></ul><p>c</p>"));
    EXPECT_TRUE(d.Modified());
}
