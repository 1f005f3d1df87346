// Reading and applying text formats on text objects: line styles, b/i/u,
// fonts, what survives a rebuild, and that every rebuilt markup stays
// well-formed.
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "model/KRVTextFormat.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtStyle.h"

#include "TestSupport.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
// The markup parses as XML (inside one root element).
bool WellFormed(const QString& markup)
{
    // XML allows one top-level element only, so without the root a fragment with several
    // paragraphs or loose text would be refused whatever its quality. An undeclared entity such as
    // &nbsp; or an undeclared prefix such as o: is an error here as well.
    QXmlStreamReader xml(QStringLiteral("<root>") + markup + QStringLiteral("</root>"));
    // The loop also ends at the first error, because atEnd() turns true then; only hasError()
    // tells a full read from an aborted one.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// Counts plain substrings, not elements. Parts such as "<li" leave the tag open so that start tags
// with attributes count and end tags do not, while "<b>" is closed to keep out <br> and <body>.
// "<p" would match <pre> too, so use it only where no pre can occur.
int Count(const QString& text, const QString& part) { return int(text.count(part)); }

// Each test gets a fresh canvas and one text object on it. The text is created with the canvas as
// its owner and is not deleted here.
struct TextFixture : ::testing::Test {
    TKRVCanvas canvas;
    TKRVText* text = nullptr;

    void SetUp() override
    {
        text = new TKRVText(&canvas);
        text->SetSize(400, 200);
    }
    THtNode* Body() const { return text->HtPanel()->Doc()->Body(); }
    // The first element with the tag.
    THtNode* First(const char* tag) const { return Body()->NodebyName(QString::fromLatin1(tag)); }
    // Collects the text nodes alone, in the order NextElement() reaches them from the body, so
    // that a test can check the computed style of every piece of text however the rebuild nested
    // its elements.
    std::vector<const THtNode*> Texts() const
    {
        std::vector<const THtNode*> list;
        for (const THtNode* n = Body(); n; n = n->NextElement())
            if (n->IsText())
                list.push_back(n);
        return list;
    }
    // Starts from a format with nothing set, so a field that reading leaves alone shows up as -1
    // or an empty string.
    TKRVTextFormat Format() const
    {
        TKRVTextFormat f;
        text->GetTextFormat(f);
        return f;
    }
    // Replaces the whole markup before formatting, so two Apply() calls in one test do not build
    // on each other; tests that want the steps to add up call SetTextFormat() directly. A failed
    // ASSERT leaves only this helper, and the calling test runs on.
    void Apply(const QString& html, const TKRVTextFormat& f)
    {
        text->SetHTML(html);
        text->SetTextFormat(f);
        ASSERT_TRUE(WellFormed(text->HTML())) << text->HTML().toStdString();
    }
};

// Sets the line style alone; the other fields stay not set and so must leave the text's formatting
// as it is.
TKRVTextFormat WithLineStyle(const char* lineStyle)
{
    TKRVTextFormat f;
    f.LineStyle = QLatin1String(lineStyle);
    return f;
}
} // namespace

TEST(TextFormat, InitResetsEveryFieldToNotSet)
{
    // Every field starts away from its not-set value, so one that the reset misses breaks the
    // comparison. The 0 counts as set too: for a switch, 0 means off and -1 means not set.
    TKRVTextFormat f{QStringLiteral("p"), QStringLiteral("Arial"), 12, 1, 1, 0, 1, 0xFF000000, true};
    InitTextFormat(f);
    EXPECT_EQ(f, TKRVTextFormat());
    // The comparison above would still pass if the defaults and the reset values changed together,
    // so the values are pinned one by one.
    EXPECT_TRUE(f.LineStyle.isEmpty() && f.FontName.isEmpty());
    EXPECT_EQ(f.FontSize, -1);
    EXPECT_EQ(f.Align, -1);
    EXPECT_EQ(f.bold, -1);
    EXPECT_EQ(f.italic, -1);
    EXPECT_EQ(f.underline, -1);
    EXPECT_EQ(f.Color, -1);
    EXPECT_FALSE(f.ClearInline);
}

TEST(TextFormat, LineStylesReadBackAreNormalisedBeforeTheyApply)
{
    // A path is reduced to the block that can be applied: html/body/ul/li gives ul, the list
    // around the item, whereas a bare li names no list and gives nothing. Cells, h4 and span are
    // no line styles either. "pp" and "o" would slip through a check that matched only part of a
    // name, and "H2" shows that case is folded.
    const std::pair<const char*, const char*> cases[] = {
        {"p", "p"},           {"H2", "h2"},          {"pre", "pre"},       {"ul", "ul"},
        {"html/body/p", "p"}, {"html/body/ul/li", "ul"}, {"html/body/ol/li", "ol"}, {"li", ""},
        {"html/body/table/tbody/tr/td", ""}, {"h4", ""}, {"span", ""}, {"pp", ""}, {"o", ""}, {"", ""},
    };
    for (const auto& [given, applied] : cases)
        EXPECT_EQ(NormalizeLineStyle(QLatin1String(given)), QLatin1String(applied)) << given;
}

TEST_F(TextFixture, ListLineStylesTurnParagraphsIntoOneListAndBack)
{
    Apply(QStringLiteral("<body><p>One</p><p>Two</p><p>Three</p></body>"), WithLineStyle("ul"));
    QString html = text->HTML();
    EXPECT_EQ(Count(html, QStringLiteral("<ul")), 1) << html.toStdString();
    EXPECT_EQ(Count(html, QStringLiteral("<li")), 3);
    EXPECT_EQ(Count(html, QStringLiteral("<p")), 0);
    // Reading reports the item, not the list around it. Since a bare li normalises to nothing,
    // applying a format just read from a list leaves the list as it is.
    EXPECT_EQ(Format().LineStyle, QStringLiteral("li"));

    // Works on the ul made by the previous step, not on fresh paragraphs, so this covers turning
    // one kind of list into the other.
    text->SetTextFormat(WithLineStyle("ol"));
    html = text->HTML();
    EXPECT_EQ(Count(html, QStringLiteral("<ol")), 1) << html.toStdString();
    EXPECT_EQ(Count(html, QStringLiteral("<ul")), 0);
    EXPECT_EQ(Count(html, QStringLiteral("<li")), 3);

    text->SetTextFormat(WithLineStyle("p"));
    html = text->HTML();
    EXPECT_EQ(Count(html, QStringLiteral("<p")), 3) << html.toStdString();
    EXPECT_EQ(Count(html, QStringLiteral("<ol")) + Count(html, QStringLiteral("<li")), 0);
    // Three conversions later the text is unchanged; a limit of 0 reads all of it, with one space
    // between paragraphs.
    EXPECT_EQ(text->GetPlainText(0), QStringLiteral("One Two Three"));

    // A path read from a plain text, and a bare list item, normalised.
    text->SetTextFormat(WithLineStyle("html/body/ol/li"));
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<ol")), 1);
    text->SetTextFormat(WithLineStyle("li"));
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<ol")), 1) << "a bare li applies nothing";
    text->SetTextFormat(WithLineStyle("html/body/h2"));
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<h2")), 3);
}

TEST_F(TextFixture, BoldOffRemovesBoldElementsAndNotSetKeepsThem)
{
    const QString html = QStringLiteral("<body><p>a <b>bold</b> and <strong>strong</strong> word</p></body>");
    // An empty format still runs through SetTextFormat(), and both spellings of bold must come out
    // of it untouched.
    Apply(html, TKRVTextFormat());
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<b>")), 1) << text->HTML().toStdString();
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<strong")), 1);

    // Off is 0, unlike the -1 of the empty format above, so it actively removes b and strong.
    TKRVTextFormat off;
    off.bold = 0;
    Apply(html, off);
    EXPECT_FALSE(text->HTML().contains(QStringLiteral("<b>"))) << text->HTML().toStdString();
    EXPECT_FALSE(text->HTML().contains(QStringLiteral("<strong")));
    // The computed style is checked besides the tags, since bold could survive as a style
    // declaration without any b element.
    for (const THtNode* t : Texts())
        EXPECT_FALSE(t->Style().TextStyle() & tsBold);

    // The source already holds a b and a strong. Counting one b afterwards shows that the new
    // element replaces the old b instead of being wrapped around it.
    TKRVTextFormat on;
    on.bold = 1;
    on.italic = 0;
    Apply(html, on);
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<b>")), 1) << "one b around the paragraph's content";
    const TKRVTextFormat read = Format();
    EXPECT_EQ(read.bold, 1);
    // Text that is not italic reads back as 0, a definite off, not as the -1 of an unset field.
    EXPECT_EQ(read.italic, 0);
}

TEST_F(TextFixture, ApplyingAFontKeepsLinksPicturesAndTheirAttributes)
{
    Apply(QStringLiteral("<body><p>See <a href=\"https://example.com/?a=1&amp;b=&quot;2&quot;\" target=\"_blank\">the "
                         "<i>site</i></a>, x<sup>2</sup>, H<sub>2</sub>O<br>"
                         "<img src=\"pic.png\" alt=\"a &lt;pic&gt;\"></p><h4 class=\"n\">Note</h4></body>"),
          [] {
              TKRVTextFormat f;
              f.FontName = QStringLiteral("Times New Roman");
              f.FontSize = 20;
              return f;
          }());
    const THtNode* a = First("a");
    ASSERT_NE(a, nullptr) << text->HTML().toStdString();
    // GetAttribute() answers the decoded value. An attribute escaped twice during the rebuild
    // would show a literal &amp; here, and one not escaped at all would already have failed the
    // check in Apply().
    EXPECT_EQ(a->GetAttribute(u"href"), QStringLiteral("https://example.com/?a=1&b=\"2\""));
    EXPECT_EQ(a->GetAttribute(u"target"), QStringLiteral("_blank"));
    // The search starts at the link, so this also proves that the i is still nested inside it.
    EXPECT_NE(a->NodebyName(u"i"), nullptr);
    ASSERT_NE(First("img"), nullptr);
    EXPECT_EQ(First("img")->GetAttribute(u"alt"), QStringLiteral("a <pic>"));
    EXPECT_NE(First("sup"), nullptr);
    EXPECT_NE(First("sub"), nullptr);
    EXPECT_NE(First("br"), nullptr);
    ASSERT_NE(First("h4"), nullptr);
    // h4 is not among the line styles that can be applied, yet the element and its class have to
    // survive a format that sets only a font.
    EXPECT_EQ(First("h4")->GetAttribute(u"class"), QStringLiteral("n"));

    // The heading kept as it is still shows the font.
    const THtNode* note = FindTextElement(text, First("h4"));
    EXPECT_EQ(note->Style().FontSize(), 20);
    // The two spaces before "Note" come from the br and from the start of the heading; the picture
    // between them adds no text.
    EXPECT_EQ(text->GetPlainText(0), QStringLiteral("See the site, x2, H2O  Note"));
}

TEST_F(TextFixture, FontNamesAndTextsAreEscapedInTheRebuiltMarkup)
{
    TKRVTextFormat f;
    // The double quote could end the style attribute, and the semicolon could end the font
    // declaration and let color:red follow as one of its own. The apostrophe is a legitimate part
    // of the name and must be kept.
    f.FontName = QStringLiteral("O'Brien Sans\"; color:red");
    f.Color = 0xFF112233;
    Apply(QStringLiteral("<body><p>1 &lt; 2 &amp;&amp; \"q\"&nbsp;x</p></body>"), f);
    const THtNode* p = First("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Style().TextColor, 0xFF112233u) << "the name cannot add a declaration";
    EXPECT_TRUE(p->Style().FontFamily.contains(QStringLiteral("O'Brien Sans"))) << p->Style().FontFamily.toStdString();
    // The raw text is compared because GetPlainText() turns a no-break space into an ordinary one,
    // which would hide its loss.
    EXPECT_EQ(text->GetPlainTextRaw(0, true), QStringLiteral("1 < 2 && \"q\"\u00A0x"));
}

TEST_F(TextFixture, ClearInlineDropsInlineFormattingAndOwnBlockStyles)
{
    // Both levels carry formatting: the paragraph has its own alignment, colour and margin, and
    // inside it are a styled span and an underline. The same source then goes through a format
    // that keeps and one that clears.
    const QString html = QStringLiteral("<body><p style=\"text-align:right;color:#FF0000;margin-left:30px\">a "
                                        "<span style=\"font-size:50px;background-color:yellow\">big</span> "
                                        "<u>line</u></p></body>");
    TKRVTextFormat keep;
    keep.FontSize = 12;
    Apply(html, keep);
    const THtNode* p = First("p");
    EXPECT_EQ(p->Style().TextAlign, thRight) << text->HTML().toStdString();
    EXPECT_EQ(p->Style().TextColor, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(p->Style().Margin[sdLeft], 30);
    const THtNode* span = First("span");
    ASSERT_NE(span, nullptr);
    // Only the property the format sets is overridden: 50px becomes 12 while the span itself and
    // its background stay.
    EXPECT_EQ(span->Style().FontSize(), 12) << "the format's size replaces the span's";
    EXPECT_TRUE(span->SelfStyle().contains(QStringLiteral("background-color")));
    EXPECT_NE(First("u"), nullptr);

    // Nothing but the flag is set, so whatever disappears below is the work of ClearInline.
    TKRVTextFormat clear;
    clear.ClearInline = true;
    Apply(html, clear);
    // The second Apply() has replaced the content, so the paragraph must be looked up again; the
    // earlier pointer belongs to the previous nodes.
    p = First("p");
    EXPECT_EQ(First("span"), nullptr) << text->HTML().toStdString();
    EXPECT_EQ(First("u"), nullptr);
    EXPECT_NE(p->Style().TextAlign, thRight);
    // Opaque black is what the paragraph shows once its own red declaration has gone.
    EXPECT_EQ(p->Style().TextColor, 0xFF000000u);
    EXPECT_FLOAT_EQ(p->Style().Margin[sdLeft], 30) << "only alignment, font, size and colour go";
}

TEST_F(TextFixture, TextOutsideParagraphsTakesTheFormatToo)
{
    TKRVTextFormat f;
    f.FontSize = 14;
    f.underline = 1;
    Apply(QStringLiteral("<body>loose <table><tr><td colspan=\"2\" bgcolor=\"red\">cell</td></tr></table></body>"), f);
    const std::vector<const THtNode*> texts = Texts();
    // Exactly two text nodes, the loose words and the cell's: the rebuild must neither split them
    // nor add blank ones. A fatal check, as the loop would otherwise prove nothing on an empty
    // list.
    ASSERT_EQ(texts.size(), 2u) << text->HTML().toStdString();
    for (const THtNode* t : texts) {
        EXPECT_EQ(t->Style().FontSize(), 14) << t->Text().toStdString();
        EXPECT_TRUE(t->Style().TextStyle() & tsUnderline) << t->Text().toStdString();
    }
    const THtNode* td = First("td");
    EXPECT_EQ(td->GetAttribute(u"colspan"), QStringLiteral("2"));
    // The rebuild keeps colspan, which shapes the table, but drops the presentational bgcolor.
    EXPECT_FALSE(td->HasAttribute(u"bgcolor"));
}

TEST_F(TextFixture, ReadingTakesTheFirstValueMet)
{
    // The second paragraph contradicts the first in alignment, so a reader that let later values
    // win would answer right instead of justified.
    text->SetHTML(QStringLiteral("<body><h2 style=\"text-align:justify\"><span style=\"font-family:'Segoe UI', "
                                 "Arial;font-size:18pt;color:#00FF00\"><i>First</i></span></h2>"
                                 "<p style=\"text-align:right\"><b>Second</b></p></body>"));
    const TKRVTextFormat f = Format();
    EXPECT_EQ(f.LineStyle, QStringLiteral("h2"));
    // 3 stands for justified; the tests below use 1 for centred and 2 for right.
    EXPECT_EQ(f.Align, 3);
    EXPECT_EQ(f.FontName, QStringLiteral("'Segoe UI', Arial"));
    // Sizes are in pixels: 18pt * 96 / 72 = 24.
    EXPECT_EQ(f.FontSize, 24);
    EXPECT_EQ(f.Color, 0xFF00FF00);
    EXPECT_EQ(f.bold, 1) << "headings are bold";
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.underline, 0);

    TKRVTextFormat plain;
    text->GetPlainTextFormat(plain, nullptr);
    // The plain reading gives just the first family, without quotes, where the reading above
    // returns the whole list as written.
    EXPECT_EQ(plain.FontName, QStringLiteral("Segoe UI"));
    EXPECT_EQ(plain.LineStyle, QStringLiteral("html/body/h2")) << "the path of the nearest block";
}

TEST_F(TextFixture, PlainFormatOfATextWithoutAnyTextElement)
{
    text->Clear();
    TKRVTextFormat f;
    text->GetPlainTextFormat(f, nullptr);
    // With no text element to read from, fixed fallbacks are given. 32 is not the 36px of the
    // built-in style sheet, and bold stays -1 because there is nothing to decide it.
    EXPECT_EQ(f.FontSize, 32);
    EXPECT_EQ(f.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(f.Color, 0xFF000000);
    EXPECT_EQ(f.LineStyle, QStringLiteral("p"));
    EXPECT_EQ(f.Align, 1);
    EXPECT_EQ(f.bold, -1);
}

TEST_F(TextFixture, PlainFormatRewritesOneParagraphKeepingWhatIsNotSet)
{
    text->SetIsHTML(false);
    text->SetHTML(QStringLiteral("<body><p style=\"text-align:right;font-size:20px\"><i>a &lt; b</i></p>"
                                 "<p>&amp; c</p></body>"));
    // Only bold and colour are set; size, alignment and italic have to be taken over from the
    // existing first paragraph.
    TKRVTextFormat f;
    f.bold = 1;
    f.Color = 0xFF0000FF;
    text->SetTextFormat(f);
    EXPECT_TRUE(WellFormed(text->HTML())) << text->HTML().toStdString();
    // Both source paragraphs end up in one, their texts joined by a space, as the last check
    // shows.
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<p")), 1);
    TKRVTextFormat read;
    text->GetPlainTextFormat(read, nullptr);
    EXPECT_EQ(read.FontSize, 20);
    EXPECT_EQ(read.Align, 2);
    EXPECT_EQ(read.italic, 1);
    EXPECT_EQ(read.bold, 1);
    EXPECT_EQ(read.Color, 0xFF0000FF);
    EXPECT_EQ(read.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(text->GetPlainText(0), QStringLiteral("a < b & c"));
}

TEST_F(TextFixture, CopiedFormatsFromListAndPlainSourcesGiveValidMarkup)
{
    auto* list = new TKRVShape(&canvas);
    list->SetSize(300, 200);
    // Only the first item is blue. Reading takes the first value met, so blue is the colour
    // copied.
    list->SetHTML(QStringLiteral("<body><ul><li style=\"color:#0000FF\">a</li><li>b</li></ul></body>"));
    auto* plain = new TKRVShape(&canvas);
    plain->SetSize(300, 200);
    plain->SetIsHTML(false);
    plain->SetHTML(QStringLiteral("<body><p style=\"font-family:'Courier New';font-size:15px\">x</p></body>"));

    text->SetHTML(QStringLiteral("<body><p>one</p><p>two</p></body>"));
    text->CopyFrom(list, CopyTextFormat);
    EXPECT_TRUE(WellFormed(text->HTML())) << text->HTML().toStdString();
    EXPECT_EQ(Format().Color, 0xFF0000FF);
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<p")), 2) << "a bare list item is no line style to apply";

    text->CopyFrom(plain, CopyTextFormat);
    EXPECT_TRUE(WellFormed(text->HTML())) << text->HTML().toStdString();
    // The target keeps its two paragraphs although the source is plain: the format crosses over,
    // not the source's single-paragraph form.
    EXPECT_EQ(Count(text->HTML(), QStringLiteral("<p")), 2);
    EXPECT_EQ(Format().FontSize, 15);
    EXPECT_EQ(Format().FontName, QStringLiteral("'Courier New'"));

    // The colour alone.
    TKRVTextFormat before = Format();
    // The list has no 15px text, so a size copied along with the colour would differ from the one
    // noted before.
    text->CopyFrom(list, CopyTextColor);
    EXPECT_EQ(Format().Color, 0xFF0000FF);
    EXPECT_EQ(Format().FontSize, before.FontSize);
}

TEST_F(TextFixture, RebuiltRealWorldAndMalformedMarkupStaysWellFormedAndKeepsItsText)
{
    // In order: crossed b and i with unclosed paragraphs; an unquoted attribute, double quotes
    // inside single ones and a prefixed tag; a nested list closed by the wrong tag; an HTML-only
    // entity in a table; a stray end tag; a pre beside a quoted title.
    const char* fragments[] = {
        "<p>open <b>bold <i>both</b> italic?<p>next",
        "<p class=MsoNormal style='margin:0cm;font-family:\"Calibri\",sans-serif'>Word<o:p></o:p></p>",
        "<ul><li>one<ul><li>inner &amp; &lt;deep&gt;</li></ul></li><li>two</ol>",
        "<table border=1><tr><th>h</th><td rowspan=\"2\">&copy; 2024</td></tr><tr><td>x</td></tr></table>",
        "text <span style=\"color:red\">red</span></div> after a stray end tag",
        "<div><p>a<br>b</p><pre>  keep\n  lines</pre><h5 title='a \"q\"'>small</h5></div>",
    };
    TKRVTextFormat f;
    f.FontName = QStringLiteral("Arial Black");
    f.bold = 1;
    f.Color = 0xFF336699;
    for (const char* fragment : fragments) {
        text->SetHTML(QString::fromUtf8(fragment));
        // A pre turned into a paragraph folds its line breaks: compare the
        // characters alone.
        const auto letters = [this] { return text->GetPlainText(0).simplified().remove(u' '); };
        // Taken once, before any formatting, so all three rounds are compared with the text as
        // first parsed and a loss cannot build up unseen.
        const QString before = letters();
        // The styles are applied one after another to the same text: first the blocks as they are,
        // then a list, then that list back to paragraphs.
        for (const char* lineStyle : {"", "ul", "p"}) {
            f.LineStyle = QLatin1String(lineStyle);
            text->SetTextFormat(f);
            EXPECT_TRUE(WellFormed(text->HTML())) << fragment << " / " << lineStyle << "\n"
                                                  << text->HTML().toStdString();
            EXPECT_EQ(letters(), before) << fragment << " / " << lineStyle;
        }
    }
}
