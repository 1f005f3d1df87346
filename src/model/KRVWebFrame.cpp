/*
 * Shows a poster picture fitted to the frame, with an optional play button scaled from fixed
 * outlines. Resizing and loading both refresh the stored crop rectangle, while painting works out
 * its own source rectangle from the current size and border. Content type and button size are
 * derived from the address, classes and size on each call, so no cached value has to be kept in
 * step.
 */
#include "model/KRVWebFrame.h"

#include "platform/Canvas.h"

namespace {
// The framework's hand-point cursor.
constexpr int32_t HandPointCursor = -21;
} // namespace

// A wide rounded rectangle whose sides bulge slightly outwards.
const char* const TKRVWebFrame::PlayButtonBodyPath =
    "M512,0C810,0 948,8 984,44C1018,80 1024,222 1024,360.5C1024,499 1018,641 984,677"
    "C948,713 810,721 512,721C214,721 76,713 40,677C6,641 0,499 0,360.5"
    "C0,222 6,80 40,44C76,8 214,0 512,0z";
const char* const TKRVWebFrame::PlayButtonTrianglePath = "M407,493V206l276,144L407,493z";

TKRVWebFrame::TKRVWebFrame(TComponent* owner) : TKRVCustomImage(owner, QStringLiteral("TKRVWebFrame"))
{
    SetHrefCursor(HandPointCursor);
}

TKRVWebFrame::TContentType TKRVWebFrame::GetContentType() const
{
    TContentType type = TContentType::Custom;
    QString href = Href();
    for (QChar& c : href)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    // The address must begin with exactly these 24 characters, whereas the Vimeo text may stand
    // anywhere in it. Other YouTube address forms need the class to be recognised.
    if (href.left(24) == QLatin1String("https://www.youtube.com/"))
        type = TContentType::Youtube;
    if (href.contains(QLatin1String("vimeo.com/")))
        type = TContentType::Vimeo;
    const QString classes = HtmlClasses();
    if (classes.contains(QLatin1String("youtube")))
        type = TContentType::Youtube;
    if (classes.contains(QLatin1String("vimeo")))
        type = TContentType::Vimeo;
    if (classes.contains(QLatin1String("zentrofile")))
        type = TContentType::Zentro;
    return type;
}

QRectF TKRVWebFrame::GetPlaybuttonRect() const
{
    if (!HtmlClasses().contains(QLatin1String("playbutton")))
        return QRectF(0, 0, 0, 0);
    // A 600 x 300 frame gives max(100, 50, 50) = 100, below the limit of 300, so the button is 100
    // wide and about 70.4 high. At width 80 the minimum of 50 gives way to half the width, 40.
    const float s = std::min(Width() / 2, std::max({Width() / 6, Height() / 6, 50.0f}));
    return QRectF(0, 0, s, s * 721.0 / 1024.0);
}

void TKRVWebFrame::UpdatePosterCrop(float width, float height)
{
    const QRectF poster(0, 0, Bitmap().Width(), Bitmap().Height());
    StoreImageCliprect(Bitmap().IsEmpty() ? QRectF() : FitSizeCentred(QSizeF(width, height), poster));
}

bool TKRVWebFrame::DoSetSize(float newWidth, float newHeight)
{
    const bool result = TKRVCustomImage::DoSetSize(newWidth, newHeight);
    // Uses the size the frame has after the base call, which need not be the one requested.
    UpdatePosterCrop(Width(), Height());
    return result;
}

bool TKRVWebFrame::LoadDecoded(const TDecodedData& decoded)
{
    const bool loaded = TKRVCustomImage::LoadDecoded(decoded);
    if (loaded)
        UpdatePosterCrop(Width(), Height());
    return loaded;
}

void TKRVWebFrame::DrawObject(TCanvas& canvas)
{
    // DrawPlayButton changes the canvas's fill and stroke without putting them back, and relies on
    // the state saved here.
    TCanvasSaveState state(canvas);
    if (Bitmap().IsEmpty()) {
        DrawPlaceholder(canvas);
    } else {
        const float bw = GetBorderWidth();
        const QRectF D = RectFromLTRB(bw / 2, bw / 2, Width() - bw / 2, Height() - bw / 2);
        const QRect org = OrgBitmapRect();
        const QRectF source = FitSizeCentred(D.size(), RectFFromLTRB(org));
        canvas.DrawBitmap(Bitmap(), source, D, AbsoluteOpacity());
        const float t = Stroke().Thickness();
        // A stroke is centred on its path, so the inset of half the thickness keeps the outer edge
        // on the frame's bounds: thickness 4 runs the path 2 pixels inside.
        DrawStrokeRect(canvas, &Stroke(), RectFromLTRB(t / 2, t / 2, Width() - t / 2, Height() - t / 2));
    }
    DrawPlayButton(canvas);
}

void TKRVWebFrame::DrawPlayButton(TCanvas& canvas)
{
    const QRectF p = GetPlaybuttonRect();
    if (p.isEmpty())
        return;
    const double k = p.width() / 1024;
    // Scaling comes first, so the centring offset stays in frame pixels; the other order would
    // shrink it by k as well. For the 600 x 300 frame the offset is 250 and about 114.8.
    const QTransform place = QTransform::fromScale(k, k)
        * QTransform::fromTranslate((Width() - p.width()) / 2, (Height() - p.height()) / 2);
    TPathData path;
    path.SetData(QString::fromLatin1(PlayButtonBodyPath));
    path.ApplyMatrix(place);
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(PlayButtonRed);
    TStrokeBrush outline(TBrushKind::Solid, TAlphaColors::White);
    outline.SetThickness(2);
    outline.SetDash(TStrokeDash::Solid);
    canvas.Stroke().Assign(outline);
    canvas.FillPath(path, AbsoluteOpacity());
    canvas.DrawPath(path, AbsoluteOpacity());
    path.SetData(QString::fromLatin1(PlayButtonTrianglePath));
    // SetData brought in new outline data in the 1024 x 721 box, so the placement has to be
    // applied again.
    path.ApplyMatrix(place);
    canvas.Stroke().SetKind(TBrushKind::None);
    canvas.Stroke().SetThickness(0);
    canvas.Fill().SetColor(TAlphaColors::White);
    canvas.FillPath(path, AbsoluteOpacity());
}
