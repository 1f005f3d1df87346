/*
 * Checks that a cursor object takes its picture and registers it with the canvas as other images
 * are, and that its hotspot reports real changes alone.
 */
#include "model/KRVCanvas.h"
#include "model/KRVCursor.h"

#include <QBuffer>
#include <gtest/gtest.h>

TEST(Cursor, IsAPictureWithAHotspot)
{
    TKRVCanvas canvas;
    int changes = 0;
    canvas.OnDrawingChanged = [&changes](TComponent*) { ++changes; };
    TKRVCursor cursor(&canvas);
    EXPECT_EQ(cursor.Name(), QStringLiteral("Cursor1"));
    EXPECT_EQ(cursor.Hotspot(), QPointF(0, 0));
    EXPECT_TRUE(cursor.CanResize());
    EXPECT_TRUE(cursor.SizeProportional());

    // Drops whatever creating the cursor reported, so the counts below come from SetHotspot;
    // setting an equal value must not count.
    changes = 0;
    cursor.SetHotspot(QPointF(0, 0));
    EXPECT_EQ(changes, 0);
    cursor.SetHotspot(QPointF(3, 4.5));
    EXPECT_EQ(cursor.Hotspot(), QPointF(3, 4.5));
    EXPECT_EQ(changes, 1);

    QImage arrow(12, 20, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::black);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    arrow.save(&png, "png");
    ASSERT_TRUE(cursor.LoadFromData(png.data(), QStringLiteral("arrow.png")));
    EXPECT_EQ(cursor.Bitmap().Height(), 20);
    EXPECT_EQ(canvas.Images().size(), 1u);
}
