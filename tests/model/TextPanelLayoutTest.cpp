// Text panels are made and laid out only when an object has text to show:
// plain rectangles and ellipses never lay out a document, and a text is laid
// out once however it was set up.
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "platform/richtext/HtLayout.h"
#include "platform/richtext/HtPanel.h"

#include "CanvasPicture.h"

#include <gtest/gtest.h>

namespace {

uint64_t Layouts() { return THtLayout::LayoutsMade(); }

void Paint(TKRVCanvas& canvas) { (void)RenderCanvasPicture(canvas, QSize(400, 300)); }

} // namespace

TEST(TextPanelLayout, AShapeWithoutTextNeverLaysOut)
{
    TKRVCanvas canvas;
    canvas.SetSize(400, 300);
    const uint64_t before = Layouts();
    auto* shape = new TKRVShape(&canvas);
    shape->SetBounds(10, 10, 200, 100);
    shape->SetFillType(TFillType::Color);
    shape->SetRotationAngle(20);
    shape->SetHTML(QString());
    shape->StyleChanged(canvas.ColorScheme());
    Paint(canvas);
    EXPECT_FALSE(shape->HasPanel());
    EXPECT_EQ(Layouts(), before);
    // It still answers the markup of a new text, and its plain text is empty.
    EXPECT_EQ(shape->HTML(), shape->DefaultHTML(QString()));
    EXPECT_TRUE(shape->PlainText().isEmpty());

    // Asked for, the panel comes with that markup, laid out once at the
    // shape's width, under the objects the shape holds.
    THtPanel* panel = shape->HtPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Layouts() - before, 1u);
    EXPECT_EQ(shape->Child(0), panel);
    EXPECT_EQ(panel->HTML(), shape->DefaultHTML(QString()));
    EXPECT_GT(panel->Height(), 0);
    EXPECT_FLOAT_EQ(panel->Position().y(), (100 - panel->Height()) / 2);
}

TEST(TextPanelLayout, TextToShowMakesThePanelAndLaysOutOnce)
{
    TKRVCanvas canvas;
    canvas.SetSize(400, 300);
    struct TCase {
        const char* name;
        QString html;
        bool autoSize;
    } cases[] = {
        {"text", QStringLiteral("<p>Click the button</p>"), false},
        {"a blank text that follows its height", QString(), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = Layouts();
        auto* text = new TKRVText(&canvas);
        text->SetBounds(0, 0, 300, 50);
        text->SetAutoSize(c.autoSize);
        text->SetHTML(c.html);
        text->StyleChanged(canvas.ColorScheme());
        Paint(canvas);
        EXPECT_TRUE(text->HasPanel());
        EXPECT_EQ(Layouts() - before, 1u);
        EXPECT_GT(text->HtPanel()->Height(), 10);
    }
}
