/*
 * Draws the small picture of a shadow tile by letting a real TKRVShape paint itself with the
 * preset's shadow. The backdrop goes down first, then the shape through a TCanvas on the same
 * painter, then the optional number on top. A standard exception while the shape is set up or
 * painted is caught, so the number is still drawn and the caller still gets a picture.
 */
#include "panels/themes/ShadowPreview.h"

#include "panels/themes/ShadowPresets.h"

#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"
#include "platform/Canvas.h"

#include <QPainter>

QImage RenderShadowPreview(const QString& presetText, int number)
{
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setOpacity(0.5);
    painter.fillRect(picture.rect(), Qt::white);
    // Back to full opacity, or what follows would be drawn half-transparent too.
    painter.setOpacity(1);
    try {
        TKRVShape shape;
        shape.AddShape(new TRectangle());
        shape.SetBoundsRect(QRectF(0, 0, 48, 48));
        shape.Stroke().SetKind(TBrushKind::Solid);
        shape.Stroke().SetThickness(1);
        shape.Stroke().SetColor(0xFF000000);
        shape.SetFillType(TFillType::Color);
        shape.SetFillColor(0xFFFFFFFF);
        // The empty text has to be caught here: ReadShadowPreset would turn it into the default
        // preset and the tile would show a shadow.
        if (!presetText.isEmpty()) {
            const TShadowPreset preset = ReadShadowPreset(presetText);
            shape.SetShadow(true);
            if (TKRVShadowEffect* shadow = shape.ShadowEffect()) {
                shadow->SetDirection(preset.direction);
                shadow->SetDistance(preset.distance);
                shadow->SetShadowColor(preset.color);
                shadow->SetSoftness(preset.softness);
            }
        }
        TPaintContext context;
        context.Preview = true;
        context.PaintingToOther = true;
        TCanvas canvas(&painter, context);
        // The square covers 12 to 60 of the 64 pixels, which leaves 12 free at the left and top
        // and 4 at the right and bottom.
        canvas.SetMatrix(QTransform::fromTranslate(12, 12));
        shape.PaintPicture(canvas);
    } catch (const std::exception&) {
        // The tile shows what was drawn.
    }
    if (number > 0) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(22);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
    }
    return picture;
}
