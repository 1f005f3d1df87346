/*
 * Turns one tile into changes on one object, without looping over a selection or keeping state
 * between calls. ApplyQuickFormat branches on the tile's kind, and colour tiles go on to
 * ApplyColors, where dynamic_cast decides which of fill, text colour and outline the object takes.
 * The selection is needed for HTML text alone; plain text is changed directly on the object.
 */
#include "panels/themes/QuickFormatApply.h"

#include "panels/themes/Quickformat.h"
#include "panels/themes/ShadowPresets.h"

#include "editing/KRVSelection.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVText.h"
#include "model/KRVTextFormat.h"

namespace {

void ApplyColors(const TKRVQuickformat& tile, TKRVObject& object, TKRVSelection& selection, bool preferTextBlack)
{
    const bool plainTextBox = dynamic_cast<TKRVText*>(&object) != nullptr;
    if (auto* shape = dynamic_cast<TKRVCustomShape*>(&object); shape && !plainTextBox) {
        shape->SetFillDefault(false);
        switch (tile.FillKind) {
        case TBrushKind::None:
            shape->SetFillType(TFillType::None);
            break;
        case TBrushKind::Gradient:
            shape->SetFillType(TFillType::GradientLinear);
            shape->SetFillGradientDirection(90);
            shape->SetFillColor(tile.FillColor1);
            shape->SetFillColor2(tile.FillColor2);
            break;
        default:
            shape->SetFillType(TFillType::Color);
            shape->SetFillColor(tile.FillColor1);
            // Both colours get the same value, so no second colour from an earlier gradient stays
            // behind.
            shape->SetFillColor2(tile.FillColor1);
            break;
        }
    }
    if (auto* text = dynamic_cast<TKRVTextShape*>(&object);
        text && (dynamic_cast<TKRVFrame*>(text->Parent()) || dynamic_cast<TKRVGroup*>(text->Parent()))) {
        const TAlphaColor color = preferTextBlack ? 0xFF000000 : tile.TextColor;
        TKRVTextFormat format;
        if (text->IsHTML()) {
            InitTextFormat(format);
            format.Color = color;
            selection.SetTextFormat(format, text);
        } else {
            // Reads the whole format, changes the colour and writes it back, so the other
            // attributes keep their values.
            text->GetPlainTextFormat(format, nullptr);
            format.Color = color;
            text->SetPlainTextFormat(format);
        }
    }
    if (!plainTextBox) {
        object.SetStrokeDefault(false);
        TKRVOutlineBrush& stroke = object.Stroke();
        stroke.SetColor(tile.StrokeColor);
        // A solid tile fills in just what is missing: kind None becomes Solid and thickness 0
        // becomes 1, while another kind or a thickness of 3 stays.
        if (tile.StrokeKind == TBrushKind::Solid) {
            if (stroke.Kind() == TBrushKind::None)
                stroke.SetKind(TBrushKind::Solid);
            if (stroke.Thickness() == 0)
                stroke.SetThickness(1);
        } else {
            stroke.SetKind(TBrushKind::None);
        }
    }
}

} // namespace

void ApplyQuickFormat(const TKRVQuickformat& tile, TKRVObject& object, TKRVSelection& selection,
                      bool preferTextBlack, const std::array<QString, 5>& shadowPresets)
{
    switch (tile.Kind) {
    case TKRVQuickformat::TKind::Color:
        ApplyColors(tile, object, selection, preferTextBlack);
        break;
    case TKRVQuickformat::TKind::Shadow:
        object.SetShadow(tile.ShadowPreset >= 0);
        // Preset -1 has switched the shadow off above; 0 to 4 pick a text from the array.
        if (TKRVShadowEffect* shadow = object.ShadowEffect();
            shadow && tile.ShadowPreset >= 0 && tile.ShadowPreset < int(shadowPresets.size())) {
            const TShadowPreset preset = ReadShadowPreset(shadowPresets[size_t(tile.ShadowPreset)]);
            // Subtracting the object's rotation makes the angle relative to the object: preset 45
            // on an object rotated by 30 gives 15.
            shadow->SetDirection(NormalizeAngle(preset.direction - object.RelativeRotationAngle()));
            shadow->SetDistance(preset.distance);
            shadow->SetShadowColor(preset.color);
            shadow->SetSoftness(preset.softness);
        }
        break;
    case TKRVQuickformat::TKind::Shape:
        // Skips a tile without a sample, and a sample applied to itself.
        if (tile.ShapeTemplate && tile.ShapeTemplate != &object)
            object.CopyFrom(tile.ShapeTemplate, TCopyAttributes(CopyShape));
        break;
    default:
        break;
    }
}
