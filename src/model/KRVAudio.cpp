/*
 * Keeps a sound's bytes registered with the canvas and paints the button that shows its state.
 * Loading from a file or stream ends in LoadFromData, which swaps the bytes and clears the
 * duration, so SetDuration has to come after a load. The setters for duration, position and
 * playing store the value and ask for a repaint. DrawObject then takes its text from TimeLabel and
 * its arc from ProgressArc, which both limit the position through ClampedPosition.
 */
#include "model/KRVAudio.h"

#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// Minutes within the hour without leading zero, a colon and two digits of
// seconds; the seconds are whole milliseconds (halves to even) truncated.
QString MinutesSeconds(double seconds)
{
    // Rounding to milliseconds comes first, so 59.9996 seconds becomes 60000 ms and shows as 1:00,
    // while 59.9994 stays at 0:59.
    const long long ms = std::llrint(seconds * 1000.0);
    const long long s = (ms / 1000) % 60, m = (ms / 60000) % 60;
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}
} // namespace

TKRVAudio::TKRVAudio(TComponent* owner) : TKRVCustomShape(owner, QStringLiteral("TKRVAudio"))
{
    SetShape(new TEllipse(this));
}

TKRVAudio::~TKRVAudio()
{
    MarkDestroying();
    // The canvas was given the address of source_, so the entry must go before this member is
    // destroyed.
    if (TKRVCanvas* canvas = Base())
        canvas->UnregisterImage(&source_);
}

void TKRVAudio::SetDuration(float value)
{
    duration_ = value;
    Repaint();
}

void TKRVAudio::SetCurrentPosition(float value)
{
    currentPosition_ = value;
    Repaint();
}

void TKRVAudio::SetPlaying(bool value)
{
    if (value == playing_)
        return;
    playing_ = value;
    Repaint();
}

bool TKRVAudio::LoadFromFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    LoadFromStream(file, fileName);
    return true;
}

void TKRVAudio::LoadFromStream(QIODevice& stream, const QString& fileName)
{
    // Sequential devices cannot seek and are read from where they stand.
    if (!stream.isSequential())
        stream.seek(0);
    LoadFromData(stream.readAll(), fileName);
}

void TKRVAudio::LoadFromData(const QByteArray& data, const QString& fileName)
{
    TKRVCanvas* canvas = Base();
    // The old entry is removed while source_ still holds the old bytes, and the new one is added
    // only after bytes and name are both set.
    if (canvas)
        canvas->UnregisterImage(&source_);
    source_ = data;
    duration_ = 0;
    sourceName_ = QFileInfo(fileName).fileName();
    if (canvas)
        canvas->RegisterImage(&source_, sourceName_);
    Changed(this);
}

float TKRVAudio::ClampedPosition() const
{
    // Written as a negation so that NaN also yields 0, as negative positions do.
    if (!(currentPosition_ > 0))
        return 0;
    return std::min(currentPosition_, duration_);
}

QString TKRVAudio::TimeLabel() const
{
    // The negation also catches NaN, and a duration that SameValue equates with zero counts as
    // none.
    if (!(duration_ > 0) || SameValue(duration_, 0))
        return QStringLiteral("Error");
    return MinutesSeconds(playing_ ? ClampedPosition() : duration_) + QLatin1Char('s');
}

bool TKRVAudio::ProgressArc(float& startAngle, float& sweepAngle) const
{
    if (!(duration_ > 0))
        return false;
    // The ring's thickness is used here as a number of degrees, leaving a small gap after the top.
    // At width 160, t is 10: the arc starts at -85, sweeps 177.5 at half time and 355 at the end,
    // stopping at 270, the same direction as -90.
    const float t = Width() / 16;
    startAngle = t / 2 - 90;
    sweepAngle = (360 - t / 2) / duration_ * ClampedPosition();
    return true;
}

bool TKRVAudio::DoSetSize(float newWidth, float)
{
    // The requested height is ignored and the width passed twice, which keeps the button round.
    return TKRVCustomShape::DoSetSize(newWidth, newWidth);
}

bool TKRVAudio::PointInObjectLocal(float x, float y) const
{
    // The whole bounding box reacts, corners outside the circle included; the right and bottom
    // edges are exclusive.
    return TKRVCustomShape::PointInObjectLocal(x, y) || (x >= 0 && y >= 0 && x < Width() && y < Height());
}

// Dividing by the scale keeps the minimum at 10 after scaling: a scale of 2 gives 5. A zero scale
// falls back to 10.
float TKRVAudio::GetMinWidth() const { return Scale().x() != 0 ? float(10 / Scale().x()) : 10; }

float TKRVAudio::GetMinHeight() const { return Scale().y() != 0 ? float(10 / Scale().y()) : 10; }

void TKRVAudio::DrawObject(TCanvas& canvas)
{
    if (IsDestroying())
        return;
    const TKRVCanvas* document = Base();
    if ((canvas.Context().Preview || (document && document->PaintingPreview())) && !showControls_)
        return;
    const double W = Width(), H = Height();
    const float opacity = AbsoluteOpacity();

    TPathData symbol;
    // A square while playing, otherwise a triangle pointing right.
    if (playing_) {
        symbol.MoveTo(QPointF(W / 3, H / 3));
        symbol.LineTo(QPointF(W - W / 3, H / 3));
        symbol.LineTo(QPointF(W - W / 3, H - H / 3));
        symbol.LineTo(QPointF(W / 3, H - H / 3));
    } else {
        symbol.MoveTo(QPointF(W / 2.6, H / 3.3));
        symbol.LineTo(QPointF(W - W / 3.3, H / 2));
        symbol.LineTo(QPointF(W / 2.6, H - H / 3.3));
    }
    symbol.ClosePath();

    TCanvasSaveState state(canvas);
    if (GetFill()->IsVisible()) {
        canvas.Fill().Assign(*GetFill());
        canvas.FillEllipse(LocalRect(), opacity);
    }
    if (Stroke().Kind() == TBrushKind::None) {
        canvas.Fill().SetKind(TBrushKind::Solid);
        canvas.Fill().SetColor(TAlphaColors::White);
    } else {
        canvas.Fill().Assign(Stroke());
    }
    canvas.FillPath(symbol, opacity);

    TStrokeBrush& ring = canvas.Stroke();
    // Copies the brush just used for the symbol, so both share a colour; the kind is then forced
    // to solid whatever the brush was.
    ring.Assign(canvas.Fill());
    ring.SetKind(TBrushKind::Solid);
    ring.SetDash(TStrokeDash::Solid);
    ring.SetThickness(float(W / 16));
    ring.SetCap(TStrokeCap::Flat);
    // Inset by a full thickness, so half a thickness stays free outside the ring.
    const QRectF ringRect = InflateRect(LocalRect(), -W / 16, -H / 16);
    float start = 0, sweep = 0;
    if (!playing_) {
        canvas.DrawEllipse(ringRect, opacity);
    } else {
        // The faint full ring is the track, and the arc is drawn over it at full opacity.
        canvas.DrawEllipse(ringRect, 0.3f * opacity);
        if (ProgressArc(start, sweep)) {
            TPathData arc;
            arc.AddArc(RectCenter(ringRect), QPointF(ringRect.width() / 2, ringRect.height() / 2), start, sweep);
            canvas.DrawPath(arc, opacity);
        }
    }

    QRectF textRect = LocalRect();
    // The label takes the lowest part of the button: at height 220 it is 100 high with a font size
    // of 28.
    textRect.setTop(textRect.bottom() - textRect.height() / 2.2);
    canvas.Font() = TCanvasFont{QStringLiteral("Lucida Grande"), float(0.28 * textRect.height()), false, false};
    canvas.FillText(textRect, TimeLabel(), false, opacity, TTextAlign::Center, TTextAlign::Center);
}
