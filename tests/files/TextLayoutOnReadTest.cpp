// A document read lays each text out once, and its shapes without text not
// at all.
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "platform/richtext/HtLayout.h"

#include <QBuffer>
#include <gtest/gtest.h>

TEST(TextLayoutOnRead, EachTextIsLaidOutOnceAndShapesWithoutTextNever)
{
    QByteArray saved;
    {
        TKRVCanvas canvas;
        canvas.SetSize(800, 600);
        auto* slide = new TKRVFrame(&canvas);
        slide->SetBounds(0, 0, 800, 600);
        slide->SetIsFrame(true);
        // These five never get any HTML; they are the shapes that must add nothing to the layout
        // count.
        for (int i = 0; i < 5; ++i) {
            auto* shape = new TKRVShape(&canvas);
            shape->SetParent(slide);
            shape->SetBounds(float(i * 100), 10, 90, 60);
        }
        for (int i = 0; i < 3; ++i) {
            auto* text = new TKRVShape(&canvas);
            text->SetParent(slide);
            text->SetBounds(float(i * 200), 200, 180, 80);
            text->SetHTML(QStringLiteral("<p><b>Step %1</b><br/>Click the button</p>").arg(i));
        }
        auto* box = new TKRVText(&canvas);
        box->SetParent(slide);
        box->SetBounds(10, 400, 300, 40);
        // A box that sizes itself needs its text measured as well as shown, and both together
        // still have to cost one layout.
        box->SetAutoSize(true);
        box->SetHTML(QStringLiteral("<p>A text box that follows its text</p>"));
        TKRVWriter writer(&canvas);
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writer.SaveToStream(buffer));
    }

    TKRVCanvas canvas;
    // The counter belongs to the class and not to a canvas, so only a difference says something.
    // It is taken after the writing canvas is gone, which keeps layouts made while building and
    // saving out of the count.
    const uint64_t before = THtLayout::LayoutsMade();
    TKRVReader reader(&canvas);
    QBuffer buffer(&saved);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(reader.LoadFromStream(buffer));
    // Three shapes with text and one text box make four. This is checked before the loop below
    // asks the shapes anything, so their answers cannot add to it.
    EXPECT_EQ(THtLayout::LayoutsMade() - before, 4u);
    int panels = 0, shapes = 0;
    for (TComponent* c : canvas.Components())
        if (auto* t = dynamic_cast<TKRVTextShape*>(c)) {
            // The cast takes in shapes with and without text: 5 + 3 + 1 = 9. HasPanel adds 1 for
            // those that have one, which has to be just the four with text.
            ++shapes;
            panels += t->HasPanel();
        }
    EXPECT_EQ(shapes, 9);
    EXPECT_EQ(panels, 4);
}
