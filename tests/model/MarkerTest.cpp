/*
 * Checks on a real canvas how markers and marker lines start out and which parts of another
 * object's look they accept through CopyFrom.
 */
#include "model/KRVCanvas.h"
#include "model/KRVMarker.h"
#include "model/KRVSpotlight.h"

#include <gtest/gtest.h>

TEST(Marker, StartsWithoutFillThatCannotBeEditedOrCopied)
{
    TKRVCanvas canvas;
    auto* marker = new TKRVMarker(&canvas);
    auto* line = new TKRVMarkerLine(&canvas);
    EXPECT_EQ(marker->Name(), QStringLiteral("Marker1"));
    EXPECT_EQ(line->Name(), QStringLiteral("MarkerLine1"));
    EXPECT_EQ(marker->FillType(), TFillType::None);
    EXPECT_FALSE(marker->FillDefault());
    EXPECT_FALSE(marker->CanEditFill(false));
    EXPECT_FALSE(line->CanEditFill(true));
    EXPECT_FLOAT_EQ(marker->Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(line->Opacity(), 0.4f);

    // Another marker takes nothing of a marker's fill, but its stroke and shape.
    marker->SetFillType(TFillType::Color);
    marker->SetFillColor(0xFFFF0000);
    marker->Stroke().SetKind(TBrushKind::Solid);
    marker->Stroke().SetThickness(12);
    marker->SetShape(new TEllipse(marker));
    // The source holds a red Color fill at this point, so an unchanged None and 0xFFFFFFFF on the
    // line prove that CopyFill was dropped, while the stroke and shape flags of the same call
    // still worked.
    line->CopyFrom(marker, CopyFill | CopyStroke | CopyShape);
    EXPECT_EQ(line->FillType(), TFillType::None);
    EXPECT_EQ(line->FillColor(), 0xFFFFFFFFu);
    EXPECT_EQ(line->Stroke().Thickness(), 12);
    EXPECT_NE(dynamic_cast<TEllipse*>(line->Shape()), nullptr);
    // The marker itself takes fills from other shapes.
    TKRVSpotlight other;
    other.SetFillType(TFillType::Color);
    // Back to None first, as the marker still has its Color fill from above and the last check
    // would pass without any copying.
    marker->SetFillType(TFillType::None);
    marker->CopyFrom(&other, CopyFill);
    EXPECT_EQ(marker->FillType(), TFillType::Color);
}
