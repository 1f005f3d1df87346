// CSS colours and the cascade of computed styles.
#include "platform/richtext/CssColor.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtStyle.h"

#include <gtest/gtest.h>

TEST(HtStyle, CssColours)
{
    struct Case {
        const char* text;
        bool ok;
        TAlphaColor color;
    };
    // CSS writes alpha last and TAlphaColor holds it first, so #F008 doubles its digits to FF0000
    // with alpha 88 and becomes 0x88FF0000. Fractions are rounded: 0.5 of 255 is 127.5 and gives
    // 0x80. The name transparent succeeds with the value 0, which is why success is reported apart
    // from the colour.
    const Case cases[] = {
        {"#f00", true, 0xFFFF0000u},         {"#F008", true, 0x88FF0000u},
        {"#336699", true, 0xFF336699u},      {"#33669980", true, 0x80336699u}, // alpha last
        {"rgb(255, 0, 0)", true, 0xFFFF0000u}, {"rgba(0,0,255,0.5)", true, 0x800000FFu},
        {"rgb(0 128 0 / 50%)", true, 0x80008000u}, {"hsl(120, 100%, 25%)", true, 0xFF008000u},
        {"CornflowerBlue", true, 0xFF6495EDu}, {"transparent", true, 0x00000000u},
        {"#12345", false, 0},                {"rgb(1,2)", false, 0},
        {"currentcolor", false, 0},          {"notacolour", false, 0},
    };
    for (const Case& c : cases) {
        // A marker value that no case produces, so the failing cases can show that the output is
        // left alone.
        TAlphaColor got = 0x12345678u;
        EXPECT_EQ(CssParseColor(QString::fromLatin1(c.text), got), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(got, c.color) << c.text;
        else
            EXPECT_EQ(got, 0x12345678u) << c.text;
    }
    // Opaque colours are written with six digits; others get eight, with alpha moved back to the
    // end.
    EXPECT_EQ(CssColorToHex(0xFF336699u), QStringLiteral("#336699"));
    EXPECT_EQ(CssColorToHex(0x80336699u), QStringLiteral("#33669980"));
}

TEST(HtStyle, CascadeOrderInheritanceAndUnits)
{
    THtDocument d;
    d.SetStyles(QStringLiteral("body { font-family: Arial,sans-serif; font-size: 36px; margin: 0 }\n"
                               "p { color: blue } .note { color: green } p.note { font-size: 0.5em }\n"
                               "ul li, h2 { font-style: italic } #x { text-align: right }\n"
                               "div > span { text-decoration: underline } a:hover { color: red }"));
    d.SetHTML(QStringLiteral("<body><p class=\"note\" id=\"x\" style=\"color:#800000\">a<b>b</b></p>"
                             "<p class=note>c</p><p>d</p><ul><li>e</li></ul><div><span>f</span></div>"
                             "<h1>g</h1><p style=\"font-size:12pt; line-height:1.5\">h</p></body>"));
    THtNode* body = d.Body();
    const TBaseElementStyle& p1 = body->Child(0)->Style();
    EXPECT_EQ(p1.TextColor, 0xFF800000u); // own style beats every rule
    // An em in font-size refers to the parent's size, here 36px from the body rule. The rule
    // p.note applies although the element's own style sets the colour.
    EXPECT_EQ(p1.FontSize(), 18);          // 0.5em of the body's 36px
    EXPECT_EQ(p1.TextAlign, thRight);
    EXPECT_EQ(p1.FontFamily, QStringLiteral("Arial,sans-serif"));
    // Child 1 of the paragraph is the b, whose first child is the text; text nodes carry a
    // computed style of their own.
    const TBaseElementStyle& bold = body->Child(0)->Child(1)->FirstChild()->Style(); // text in <b>
    EXPECT_EQ(bold.TextStyle(), TTextStyle(tsBold));
    EXPECT_EQ(bold.TextColor, 0xFF800000u); // inherited
    EXPECT_EQ(body->Child(1)->Style().TextColor, 0xFF008000u); // class beats type
    EXPECT_EQ(body->Child(2)->Style().TextColor, 0xFF0000FFu);
    const THtNode* li = body->NodebyName(u"li");
    EXPECT_TRUE(li->Style().Italic);
    EXPECT_EQ(li->Style().Display, dsListItem);
    EXPECT_EQ(li->Style().ListStyleType, lstDisc);
    EXPECT_EQ(body->NodebyName(u"span")->Style().TextStyle(), TTextStyle(tsUnderline));
    // The h1 default of 2em is taken from the body's 36px and gives 72.
    EXPECT_EQ(body->NodebyName(u"h1")->Style().FontSize(), 72);
    EXPECT_TRUE(body->NodebyName(u"h1")->Style().TextStyle() & tsBold);
    const TBaseElementStyle& last = body->Child(body->ChildCount() - 1)->Style();
    // A point is 96/72 of a pixel, so 12pt is 16px, and the line height without a unit multiplies
    // that: 1.5 times 16 is 24.
    EXPECT_EQ(last.FontSize(), 16);
    EXPECT_FLOAT_EQ(last.LineHeight(), 24.0f);
    EXPECT_FLOAT_EQ(body->Child(0)->Style().Margin[sdTop], 18.0f); // 1em of the element's own size
}

// Rules whose last compound names a tag and rules whose last compound names
// none are tried separately; among rules of equal specificity the later one
// in the sheet still wins, whichever kind it is.
TEST(HtStyle, EqualSpecificityFollowsSourceOrderAcrossTaggedAndUntaggedRules)
{
    // Both p.c and div .c count one class and one type, so the later one wins in either order. In
    // the third sheet .c outranks p although p comes last, because a class weighs more than a
    // type.
    const struct {
        const char* css;
        TAlphaColor color;
    } cases[] = {
        {"p.c { color: red } div .c { color: green }", 0xFF008000u},
        {"div .c { color: green } p.c { color: red }", 0xFFFF0000u},
        {"* { color: blue } .c { color: green } p { color: red }", 0xFF008000u},
    };
    for (const auto& c : cases) {
        THtDocument d;
        d.SetStyles(QString::fromLatin1(c.css));
        d.SetHTML(QStringLiteral("<div><p class=\"c\">x</p></div>"));
        EXPECT_EQ(d.Body()->NodebyName(u"p")->Style().TextColor, c.color) << c.css;
    }
}

TEST(HtStyle, BordersBackgroundsAndTableCells)
{
    THtDocument d;
    d.SetHTML(QStringLiteral(
        "<table style=\"border:3px dashed #FF0000;border-collapse:collapse;width:100%\">"
        "<tr><td style=\"background:#00FF0080\">a</td>"
        "<td style=\"background-image:linear-gradient(to bottom right,#FF0000,#0000FF)\">b</td>"
        "<td style=\"background:radial-gradient(at center,red,blue);vertical-align:bottom\">c</td>"
        "<td valign=top>d</td><td>e</td></tr></table>"));
    const THtNode* table = d.Body()->NodebyName(u"table");
    const TBaseElementStyle& t = table->Style();
    EXPECT_FLOAT_EQ(t.BorderTopWidthPx(), 3);
    EXPECT_EQ(t.Border[sdTop].Style, lsDashed);
    EXPECT_EQ(t.Border[sdTop].Color, 0xFFFF0000u);
    EXPECT_TRUE(t.BorderCollapse);
    EXPECT_EQ(t.Width, (THtLength{THtLength::Percent, 100}));
    // Borders alone must not make the element count as having a background.
    EXPECT_FALSE(t.BackgroundPresent());
    std::vector<const THtNode*> cells;
    // NextElement does not stop at the end of the table but runs on to the end of the document;
    // the cells come out in source order, and the tests below rely on that.
    for (const THtNode* n = table; n; n = n->NextElement())
        if (n->Tag() == u"td")
            cells.push_back(n);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_TRUE(cells[0]->Style().BackgroundPresent());
    // The last two digits, 80, are the alpha and move to the front of the value.
    EXPECT_EQ(cells[0]->Style().BackgroundColor(), 0x8000FF00u);
    const THtBackground& g = cells[1]->Style().Background;
    EXPECT_EQ(g.Gradient, THtGradientKind::Linear);
    EXPECT_EQ(g.Direction, THtGradientDirection::BottomRight);
    EXPECT_EQ(g.Stops, (QVector<TAlphaColor>{0xFFFF0000u, 0xFF0000FFu}));
    EXPECT_EQ(cells[2]->Style().Background.Gradient, THtGradientKind::Radial);
    EXPECT_EQ(cells[2]->Style().VerticalAlign, THtVerticalAlign::Bottom);
    // This cell uses the valign attribute rather than CSS, and it has to end up in the same
    // computed field.
    EXPECT_EQ(cells[3]->Style().VerticalAlign, THtVerticalAlign::Top);
    EXPECT_EQ(cells[4]->Style().VerticalAlign, THtVerticalAlign::Middle); // as browsers
    EXPECT_FALSE(cells[4]->Style().BackgroundPresent());
}

TEST(HtStyle, OwnStyleEditingWithAndWithoutWritingTheAttribute)
{
    THtDocument d;
    d.SetHTML(QStringLiteral("<p style=\"border-top:2px solid red;color:blue\">x</p>"));
    THtNode* p = d.Body()->FirstChild();
    EXPECT_EQ(p->SelfStyleSheet()->ValuebyName(u"color"), QStringLiteral("blue"));
    // With false as second argument the declaration takes effect in the computed style while the
    // attribute text stays behind. The shorthand replaces the earlier border-top, so the width
    // drops from 2 to 1.
    p->AddCSS(QStringLiteral("border:1px solid #000000;"), false);
    EXPECT_EQ(p->SelfStyle(), QStringLiteral("border-top:2px solid red;color:blue")); // not yet written
    EXPECT_FLOAT_EQ(p->Style().BorderTopWidthPx(), 1); // but in effect
    // Without the second argument the attribute is written, and with it the border held back
    // before. The old border-top is gone because the shorthand covers it.
    p->AddCSS(QStringLiteral("border-collapse:collapse;"));
    EXPECT_EQ(p->SelfStyle(), QStringLiteral("color:blue;border:1px solid #000000;border-collapse:collapse;"));
    // Clearing border must not take border-collapse along, a separate property that merely begins
    // with the same word.
    p->ClearCSS(QStringLiteral("border"));
    EXPECT_EQ(p->SelfStyle(), QStringLiteral("color:blue;border-collapse:collapse;"));
    EXPECT_FLOAT_EQ(p->Style().BorderTopWidthPx(), 0);
    EXPECT_EQ(d.HTML(), QStringLiteral("<p style=\"color:blue;border-collapse:collapse;\">x</p>"));
}

TEST(HtStyle, WhiteSpaceDecidesTextElementsAndTheirText)
{
    THtDocument d;
    // Runs of white space shrink to one space but are not trimmed at the edges of the paragraph,
    // so "  Hello\n   " becomes " Hello ". White space between blocks and list items yields no
    // text element, and pre keeps its spaces and line break.
    d.SetHTML(QStringLiteral("<body>\n<p>  Hello\n   <b>big</b>  world </p>\n<ul>\n <li>x</li>\n</ul>"
                             "<pre>a  b\n c</pre><style>p{}</style></body>"));
    QStringList texts;
    for (THtNode* n = d.Body(); n; n = n->NextElement())
        if (n->IsText())
            texts << n->Text();
    // The content of the style element is missing from the list: it is no text to show.
    EXPECT_EQ(texts, (QStringList{QStringLiteral(" Hello "), QStringLiteral("big"), QStringLiteral(" world "),
                                  QStringLiteral("x"), QStringLiteral("a  b\n c")}));
    // Text nodes that are no text elements have no display.
    for (THtNode* n = d.Body(); n; n = n->NextElement())
        if (n->IsTextNode() && !n->IsText())
            EXPECT_EQ(n->Display(), dsNone);
}
