// Text shapes: creation, the panel's placement and automatic height, the
// HTML content, plain text and its lines, style sheets, hit tests and
// painting.
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "platform/richtext/HtPanel.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
constexpr QChar Nbsp(0xA0);

struct TextShapeFixture : ::testing::Test {
    TKRVCanvas canvas;

    // Sets the size before the markup, so the text goes in at its final width. The object is
    // created with the canvas as owner, and tests do not delete it.
    TKRVText* NewText(const QString& html, float w = 400, float h = 200)
    {
        auto* t = new TKRVText(&canvas);
        t->SetSize(w, h);
        t->SetHTML(html);
        return t;
    }
    // The panel is a child of the text object, so this rectangle is relative to the object's top
    // left corner, not to the canvas.
    static QRectF PanelRect(const TKRVTextShape* s) { return s->HtPanel()->BoundsRect(); }
};

QString Repeat(char c, int n) { return QString(n, QLatin1Char(c)); }
} // namespace

TEST_F(TextShapeFixture, NewTextObjectsAndTheirDefaults)
{
    // Names are numbered per kind, so the first text and the first shape both get 1 although they
    // share a canvas.
    auto* text = new TKRVText(&canvas);
    auto* shape = new TKRVShape(&canvas);
    EXPECT_EQ(text->Name(), QStringLiteral("Text1"));
    EXPECT_EQ(shape->Name(), QStringLiteral("Shape1"));
    EXPECT_EQ(text->HtPanel()->Parent(), text);
    EXPECT_FALSE(text->HtPanel()->HitTest());
    EXPECT_TRUE(text->HtPanel()->AutoHeight());

    // The two kinds differ in their defaults: a text is aligned to the top and its fill is neither
    // stored nor editable here, while a shape centres its text vertically and stores its fill.
    EXPECT_EQ(text->VAlign(), TKRVTextShape::TVerticalAlign::vaTop);
    EXPECT_FALSE(text->Fill().IsStored);
    EXPECT_FALSE(text->CanEditFill(false));
    EXPECT_EQ(shape->VAlign(), TKRVTextShape::TVerticalAlign::vaMiddle);
    EXPECT_TRUE(shape->Fill().IsStored);
    EXPECT_TRUE(shape->IsHTML());
    EXPECT_FALSE(shape->AutoSize());
    EXPECT_EQ(shape->TextKind(), TKRVTextShape::TTextKind::tkText);

    // The default paragraph: a centred no-break space, no plain text.
    EXPECT_EQ(text->HTML(), QStringLiteral("<body><p style=\"text-align:center\">&nbsp;</p></body>"));
    EXPECT_TRUE(text->GetPlainText(0).isEmpty());
    text->SetHTML(QStringLiteral("<body><p>x</p></body>"));
    // Setting an empty string brings back the default paragraph and does not leave an empty
    // document. Its lone no-break space counts as no text for PlainText(), yet the raw reading
    // still shows it.
    text->SetHTML(QString());
    EXPECT_EQ(text->HTML(), text->DefaultHTML(QString()));
    EXPECT_TRUE(text->PlainText().isEmpty());
    EXPECT_EQ(text->GetPlainTextRaw(0, true), QString(Nbsp));

    // A shape can edit a free path outline only.
    EXPECT_FALSE(shape->CanEditShape());
    shape->SetShape(new TEllipse());
    EXPECT_FALSE(shape->CanEditShape());
    shape->SetShape(new TPath());
    EXPECT_TRUE(shape->CanEditShape());
}

TEST_F(TextShapeFixture, ShapeSideMarginsAreHalfTheThemeBodySize)
{
    // -1 means no body size is given and yields the same 18 as a size of 36. Halving is done in
    // whole numbers: 35 gives 17, not 17.5.
    const std::pair<int32_t, float> cases[] = {{-1, 18}, {36, 18}, {35, 17}, {20, 10}};
    for (const auto& [bodySize, margin] : cases) {
        // The size is set before the shape is made, and each round makes a new shape.
        canvas.ColorScheme().BodySize = bodySize;
        TKRVShape shape(&canvas);
        EXPECT_EQ(shape.Margins(), QMarginsF(margin, 0, margin, 0)) << bodySize;
    }
    EXPECT_EQ(TKRVShape().Margins(), QMarginsF(18, 0, 18, 0)) << "without a canvas";
}

TEST_F(TextShapeFixture, PanelSitsBetweenTheSideMarginsByVerticalAlignment)
{
    auto* shape = new TKRVShape(&canvas);
    shape->SetSize(300, 200);
    shape->Stroke().SetKind(TBrushKind::Solid);
    shape->Stroke().SetThickness(4);
    // The four margins differ so that a mixed-up side shows. Top 5 and bottom 7 appear in none of
    // the expected positions, since only the side margins move the panel.
    shape->SetMargins(QMarginsF(10, 5, 20, 7));
    const float h = shape->HtPanel()->Height();
    // A panel without a real height would make the three alignments hard to tell apart.
    ASSERT_GT(h, 20);
    using VA = TKRVTextShape::TVerticalAlign;
    // Top and bottom stop at the 4 wide border, and the middle ignores it. With a panel 40 high
    // the tops would be 4, 80 and 156.
    const std::pair<VA, float> cases[] = {{VA::vaTop, 4}, {VA::vaMiddle, (200 - h) / 2}, {VA::vaBottom, 200 - h - 4}};
    for (const auto& [align, top] : cases) {
        shape->SetVAlign(align);
        // Left is border plus margin, 4 + 10 = 14; width loses both borders and both margins, 300
        // - 8 - 30 = 262.
        EXPECT_TRUE(Near(PanelRect(shape), QRectF(14, top, 300 - 8 - 30, h))) << int(align);
    }
    // A thicker border moves the text at once.
    shape->Stroke().SetThickness(6);
    // Now 6 + 10 = 16, and 300 - 12 - 30 = 258 wide, with no other call in between to trigger the
    // placement.
    EXPECT_FLOAT_EQ(float(PanelRect(shape).left()), 16);
    EXPECT_FLOAT_EQ(float(PanelRect(shape).width()), 300 - 12 - 30);
}

TEST_F(TextShapeFixture, MarginsStoreAllFourSides)
{
    auto* text = NewText(QStringLiteral("<body><p>x</p></body>"));
    text->SetMargins(QMarginsF(3, 4, 5, 6));
    // Only the top changes here, and only the bottom below. Neither moves the panel, so a setter
    // that compared just the sides would drop the new value.
    text->SetMargins(QMarginsF(3, 9, 5, 6));
    EXPECT_EQ(text->Margins(), QMarginsF(3, 9, 5, 6));
    text->SetMargins(QMarginsF(3, 9, 5, 1));
    EXPECT_EQ(text->Margins(), QMarginsF(3, 9, 5, 1));
}

TEST_F(TextShapeFixture, AutoSizeFollowsTheTextHeight)
{
    auto* text = NewText(QStringLiteral("<body><p>one</p></body>"), 300, 400);
    text->Stroke().SetKind(TBrushKind::Solid);
    text->Stroke().SetThickness(3);
    // Margins and alignment are set away from their defaults first, because switching automatic
    // size on has to reset both.
    text->SetMargins(QMarginsF(5, 5, 5, 5));
    text->SetVAlign(TKRVTextShape::TVerticalAlign::vaMiddle);
    text->SetAutoSize(true);
    EXPECT_EQ(text->Margins(), QMarginsF());
    EXPECT_EQ(text->VAlign(), TKRVTextShape::TVerticalAlign::vaTop);
    const float oneLine = text->HtPanel()->Height();
    // The object adds one border above and one below the panel: 2 * 3 = 6.
    EXPECT_FLOAT_EQ(text->Height(), oneLine + 6);

    text->SetHTML(QStringLiteral("<body><p>one</p><p>two</p><p>three</p></body>"));
    // A factor of 2.5, not 3, leaves room for spacing that does not grow evenly with the number of
    // paragraphs.
    EXPECT_GT(text->HtPanel()->Height(), 2.5 * oneLine);
    EXPECT_FLOAT_EQ(text->Height(), text->HtPanel()->Height() + 6);
    text->SetSize(300, 1000);
    EXPECT_FLOAT_EQ(text->Height(), text->HtPanel()->Height() + 6) << "the height cannot be set";

    // Off: the size is free again (and not below the minimum).
    text->SetAutoSize(false);
    text->SetSize(300, 1000);
    EXPECT_FLOAT_EQ(text->Height(), 1000);
    text->SetSize(300, 1);
    // The minimum height is both borders plus 5, so asking for 1 gives 11.
    EXPECT_FLOAT_EQ(text->Height(), 2 * 3 + 5);
}

TEST_F(TextShapeFixture, PlainTextStopsAfterTheElementThatPassedTheLimit)
{
    // The limit is tested between elements: after 30 characters it is not reached, after 30 + 1 +
    // 30 = 61 it is passed, so the third paragraph is left out but the second is not cut at 50.
    auto* text = NewText(QStringLiteral("<body><p>") + Repeat('a', 30) + QStringLiteral("</p><p>") + Repeat('b', 30)
                         + QStringLiteral("</p><p>ccccc</p></body>"));
    const QString first = Repeat('a', 30) + u' ' + Repeat('b', 30);
    EXPECT_EQ(text->GetPlainText(50), first);
    EXPECT_EQ(text->PlainText(), first) << "SetHTML keeps the first 50 characters and the rest of the element";
    EXPECT_EQ(text->GetPlainText(0), first + QStringLiteral(" ccccc"));

    text->SetHTML(QStringLiteral("<body><p>x&nbsp;y</p><p>z<br>w</p></body>"));
    EXPECT_EQ(text->GetPlainText(0), QStringLiteral("x y z w"));
    // The same breaks in two forms: the raw text has a line break for a new paragraph and for a br
    // alike and keeps the no-break space, while the simple text has ordinary spaces for all of
    // them.
    EXPECT_EQ(text->GetPlainTextRaw(0, true), QStringLiteral("x\u00A0y\r\nz\r\nw"));
}

TEST_F(TextShapeFixture, SplitPlainTextNumbersItemsAndGivesOneLinePerVisualLine)
{
    // Eleven items take the numbering into two digits, which the padding below depends on.
    QString items;
    for (int i = 1; i <= 11; ++i)
        items += QStringLiteral("<li>item</li>");
    auto* text = NewText(QStringLiteral("<body><p>intro</p><ol>") + items
                         + QStringLiteral("</ol><ul><li>dot</li></ul><ul style=\"list-style-type:none\"><li>bare</li>"
                                          "</ul></body>"));
    QStringList lines;
    ASSERT_TRUE(text->SplitPlainText(lines, nullptr));
    // One intro line, eleven numbered items, one bullet and one item without a mark: 14.
    ASSERT_EQ(lines.size(), 14) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("intro"));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(lines[i], QString(2, Nbsp) + QString::number(i) + QStringLiteral(". item"));
    // One no-break space less than for 1 to 9, so the dots line up under each other.
    EXPECT_EQ(lines[11], QString(Nbsp) + QStringLiteral("11. item"));
    EXPECT_EQ(lines[12], QString(2, Nbsp) + QStringLiteral("\u2022 dot"));
    EXPECT_EQ(lines[13], QStringLiteral("bare"));

    // A wrapped paragraph: one entry per laid-out line, nothing lost.
    text->SetHTML(QStringLiteral("<body><p>alpha beta gamma delta epsilon zeta</p><p>end</p></body>"));
    // Narrowed only after the text is in, so the lines must come from the new layout.
    text->SetSize(160, 200);
    ASSERT_TRUE(text->SplitPlainText(lines, nullptr));
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.last(), QStringLiteral("end"));
    // The lines are joined and stripped of spaces, since the space at a wrap may end up on either
    // side of it or be dropped.
    EXPECT_EQ(lines.mid(0, lines.size() - 1).join(QString()).simplified().remove(u' '),
              QStringLiteral("alphabetagammadeltaepsilonzeta"));
    for (const QString& line : lines)
        EXPECT_FALSE(line.trimmed().isEmpty());

    // One cell of a table only; blank text answers False.
    text->SetHTML(QStringLiteral("<body><table><tr><td>left</td><td>right</td></tr></table><p>after</p></body>"));
    // No white space stands between the two cells in the markup, so the next sibling of the first
    // td is the second td and not a text node.
    const THtNode* right = text->HtPanel()->Doc()->Body()->NodebyName(u"td")->NextSibling();
    ASSERT_TRUE(text->SplitPlainText(lines, right));
    EXPECT_EQ(lines.join(u'|').trimmed(), QStringLiteral("right"));
    text->SetHTML(QStringLiteral("<body><p>&nbsp;</p></body>"));
    EXPECT_FALSE(text->SplitPlainText(lines, nullptr));
}

TEST_F(TextShapeFixture, SettingPlainTextKeepsTheFirstRunsFormat)
{
    auto* text = NewText(QStringLiteral("<body><p style=\"color:#FF0000\"><b>first</b> second</p><p>third</p></body>"));
    text->SetPlainText(QStringLiteral("a < b"));
    EXPECT_EQ(text->GetPlainText(0), QStringLiteral("a < b"));
    // PlainText() is a stored copy that SetHTML() fills; SetPlainText() changes the document but
    // not this copy, so it still shows the old text.
    EXPECT_EQ(text->PlainText(), QStringLiteral("first second third")) << "the caller refreshes it";
    const QString html = text->HTML();
    // The new text takes on the bold of the first run as a whole, although only the word "first"
    // was bold, and its < is escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>a &lt; b</b>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("third")));
    TKRVTextFormat f;
    text->GetPlainTextFormat(f, nullptr);
    EXPECT_EQ(f.Color, 0xFFFF0000);
    EXPECT_EQ(f.bold, 1);

    text->SetPlainText(QString());
    EXPECT_EQ(text->GetPlainTextRaw(0, true), QString(Nbsp));

    // Without any text to keep a format for: one plain paragraph.
    text->Clear();
    text->SetPlainText(QStringLiteral("7 & up"));
    EXPECT_EQ(text->GetPlainText(0), QStringLiteral("7 & up"));
}

TEST_F(TextShapeFixture, OverflowingTextIsHitButIsNoTextHit)
{
    auto* text = NewText(QStringLiteral("<body><p>one</p><p>two</p><p>three</p><p>four</p></body>"), 200, 40);
    const QRectF panel = PanelRect(text);
    // Makes sure that the point at y = 100 lies on overflowing text, 60 below the object's own 40
    // high rectangle.
    ASSERT_GT(panel.bottom(), 100);
    EXPECT_TRUE(text->PointInObjectLocal(50, 100));
    // A text hit needs the point inside the object's own bounds as well, whereas the object hit
    // above reaches down to the end of the panel.
    EXPECT_FALSE(text->PointInTextLocal(50, 100));
    EXPECT_TRUE(text->PointInTextLocal(50, 20));
    EXPECT_FALSE(text->PointInObjectLocal(50, float(panel.bottom()) + 10));

    // The painted area covers the overflow unless the size follows the text.
    text->SetPosition(QPointF(30, 40));
    // The paint rectangle is in the canvas's coordinates, so the object's top of 40 is added to
    // the panel's local bottom; half a pixel is allowed for rounding.
    EXPECT_GE(text->PaintRect(0, false).bottom(), 40 + panel.bottom() - 0.5);
    // Once the height follows the text nothing overflows, and the painted area shrinks to the
    // bounds.
    text->SetAutoSize(true);
    EXPECT_TRUE(Near(text->PaintRect(0, false), text->BoundsRect(), 0.5));
}

TEST_F(TextShapeFixture, PanelStyleSheetFollowsTheDefaultsTheCanvasAndTheTheme)
{
    auto* text = NewText(QStringLiteral("<body><p>x</p></body>"));
    const QString styles = text->HtPanel()->Styles();
    // The sheet starts with the built-in body rule, has the canvas's rules in it and ends with the
    // theme's additions. The order matters: of equal CSS rules the later one wins, which is how
    // the theme's size below replaces 36px.
    EXPECT_TRUE(styles.startsWith(BuiltInBodyCSS()));
    EXPECT_EQ(BuiltInBodyCSS(), QStringLiteral("body {\r\n  font-family: Arial,sans-serif;\r\n  font-size: 36px;\r\n"
                                               "  margin: 0;\r\n  padding: 0;\r\n}\r\n"));
    EXPECT_TRUE(styles.contains(canvas.CSS().first()));
    TKRVTextFormat f;
    text->GetTextFormat(f);
    EXPECT_EQ(f.FontSize, 36);

    const float before = text->HtPanel()->Height();
    // The change is made on a copy, so the canvas gets the new body size through DoStylesChanged()
    // alone.
    TKRVCanvasColorScheme scheme;
    scheme.Assign(canvas.ColorScheme());
    scheme.BodySize = 12;
    canvas.DoStylesChanged(scheme);
    EXPECT_TRUE(text->HtPanel()->Styles().endsWith(scheme.AddOnCSS()));
    text->GetTextFormat(f);
    EXPECT_EQ(f.FontSize, 12);
    EXPECT_LT(text->HtPanel()->Height(), before) << "laid out again";

    // The model-wide text is one setting under both names.
    EXPECT_EQ(&DefaultTextShapeCSS(), &DefaultBodyCSS());
    // The setting is shared by all text objects, so an object made from now on starts its sheet
    // with the canvas's rules.
    DefaultBodyCSS().clear();
    auto* later = NewText(QStringLiteral("<body><p>x</p></body>"));
    EXPECT_TRUE(later->HtPanel()->Styles().startsWith(canvas.CSS().first()));
    // Puts the shared text back for the tests that run later in the same process. Keep the checks
    // before it non-fatal: a failed ASSERT would return early and skip this line.
    DefaultBodyCSS() = BuiltInBodyCSS();
}

TEST_F(TextShapeFixture, TextPaintsAsAChildAndLocalPicturesStayUnloaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("red.png"));
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));

    // Both %1 places receive the same path, once bare and once as a file URL, so both ways of
    // naming a local picture are covered.
    auto* text = NewText(QStringLiteral("<body><p style=\"font-size:60px;color:#000000\">MW</p><p><img src=\"%1\" "
                                        "width=\"40\" height=\"40\"><img src=\"file://%1\" width=\"40\" "
                                        "height=\"40\"></p></body>")
                             .arg(path),
                         180, 190);
    text->SetPosition(QPointF(10, 10));
    const QImage img = RenderCanvasPicture(canvas, QSize(200, 200), true);
    int dark = 0, redPixels = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Each comparison adds 0 or 1. The bounds of 60 and 200 let slightly blended edge
            // pixels count too.
            dark += qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
            redPixels += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
        }
    EXPECT_GT(dark, 200) << "the text is painted";
    // Two loaded pictures could give up to 2 * 40 * 40 = 3200 red pixels, so even a partly visible
    // one would be noticed.
    EXPECT_EQ(redPixels, 0) << "a picture from a local path is never loaded";
}
