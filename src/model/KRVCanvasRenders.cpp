// Renders of the canvas: slides, the whole canvas, selected objects and
// templates painted into pictures, and the parallax background.
//
// The live tree stays where it is during a render: the picture's drawing
// matrix places the canvas (scale, position, rotation about the slide's
// centre) and the tree is painted with a preview paint context. The canvas
// answers PaintingPreview while painting, which also makes the objects that
// the editing view fades paint at full strength. Templates are painted at
// full opacity: theirs is raised for the length of the render and comes back,
// also after a failure (TRenderScope).
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "model/PictureHelpers.h"
#include "platform/BitmapCodec.h"
#include "platform/Canvas.h"

#include <QIODevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The canvas' opacity in the whole-canvas render.
constexpr float WholeCanvasOpacity = 0.5f;
// Margin around the whole canvas and around slides placed with a margin.
constexpr double RenderMargin = 0.05;

// Factor that brings a picture of w x h within MaxRenderSide on both sides.
double RenderScaleFor(double w, double h)
{
    const double side = std::max(w, h);
    return side > TKRVCanvas::MaxRenderSide ? TKRVCanvas::MaxRenderSide / side : 1.0;
}

// One picture slot of a render: a slide's W x H after the size limit. With
// `count` slots side by side the whole strip stays within the limit.
QSize SlotSize(int w, int h, int count)
{
    w = std::max(1, w);
    h = std::max(1, h);
    const double f = RenderScaleFor(double(w) * std::max(1, count), h);
    if (f >= 1)
        return QSize(w, h);
    return QSize(std::max(1, int(std::floor(w * f))),
                 std::clamp(RoundEven(h * f), 1, int(TKRVCanvas::MaxRenderSide)));
}

QRectF Grown(const QRectF& r, double fraction)
{
    return InflateRect(r, r.width() * fraction, r.height() * fraction);
}

TPaintContext PreviewContext()
{
    TPaintContext ctx;
    ctx.Preview = true;
    return ctx;
}

// The name whose extension chooses the encoder of a rendered picture.
QString EncoderName(bool saveRawBitmap, const QString& saveFormat)
{
    if (saveRawBitmap)
        return QStringLiteral("dummy.bmp");
    return saveFormat.isEmpty() ? QStringLiteral("dummy.jpg") : saveFormat;
}

void Encode(const TBitmap& picture, QIODevice& stream, const QString& encoderName, std::vector<qint64>* offsets)
{
    if (offsets)
        offsets->push_back(stream.pos());
    SaveRenderToStream(picture, stream, encoderName);
}

} // namespace

// Painting steps of the renders; a friend of the canvas for PaintingPreview.
class TKRVCanvasRenderer {
public:
    // The render state of the canvas for one render, given back on leaving
    // the scope, also when painting or encoding raised.
    class TRenderScope {
    public:
        explicit TRenderScope(TKRVCanvas& canvas) : canvas_(canvas), wasPreview_(canvas.paintingPreview_)
        {
            canvas_.paintingPreview_ = true;
        }
        ~TRenderScope()
        {
            // The values go back before anything else can fail; a repaint
            // request of the view that raises must not escape a destructor.
            for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
                try {
                    it->control->SetOpacity(it->opacity);
                } catch (...) {
                }
                try {
                    it->control->SetDisabledOpacity(it->disabledOpacity);
                } catch (...) {
                }
            }
            canvas_.paintingPreview_ = wasPreview_;
            if (updating_) {
                try {
                    canvas_.EndUpdate();
                } catch (...) {
                }
            }
        }
        TRenderScope(const TRenderScope&) = delete;
        TRenderScope& operator=(const TRenderScope&) = delete;

        // Faded controls in a subtree outside this canvas's tree (templates,
        // objects of another canvas) paint at full strength.
        void FullStrength(TControl* root)
        {
            if (!root->Enabled() && root->DisabledOpacity() != 1)
                Override(root, root->Opacity(), 1);
            for (TControl* c : root->Controls())
                FullStrength(c);
        }
        void FullOpacity(TControl* c)
        {
            if (c->Opacity() != 1)
                Override(c, 1, c->DisabledOpacity());
        }

    private:
        struct TSaved {
            TControl* control;
            float opacity;
            float disabledOpacity;
        };
        void Override(TControl* c, float opacity, float disabledOpacity)
        {
            if (!updating_) {
                canvas_.BeginUpdate();
                updating_ = true;
            }
            saved_.push_back({c, c->Opacity(), c->DisabledOpacity()});
            c->SetOpacity(opacity);
            c->SetDisabledOpacity(disabledOpacity);
        }

        TKRVCanvas& canvas_;
        bool wasPreview_;
        bool updating_ = false;
        std::vector<TSaved> saved_;
    };

    // A new picture: transparent, filled with
    // the background colour, or with opaque white when the format is not PNG
    // and that colour is fully transparent.
    static TBitmap NewPicture(const TKRVCanvas& canvas, int w, int h, const QString& saveFormat)
    {
        TBitmap picture(w, h);
        const bool png = BitmapCodec::ExtensionOf(saveFormat) == QLatin1String("png");
        const TAlphaColor color = canvas.BackgroundColor();
        if (AlphaOf(color) != 0)
            picture.Clear(color);
        else if (!png)
            picture.Clear(TAlphaColors::White);
        return picture;
    }

    // Paints slide `index` (-1: the whole canvas) with its background into
    // the rectangle T of the picture.
    static void PaintSlot(TKRVCanvas& canvas, TBitmap& picture, int index, const QRectF& T)
    {
        QPainter painter;
        if (!painter.begin(&picture.Image()))
            return; // no scene: the picture keeps its background fill
        TCanvas target(&painter, PreviewContext());

        QRectF U;
        QPointF C(0, 0);
        float angle = 0;
        float opacity = WholeCanvasOpacity;
        if (index < 0) {
            U = Grown(canvas.DoAutosize(false), RenderMargin);
        } else {
            TKRVObject* slide = canvas.Frames()[size_t(index)];
            const double s = slide->TotalScale();
            C = slide->TotalCenterpoint();
            U = QRectF(C.x() - slide->Width() * s / 2, C.y() - slide->Height() * s / 2, slide->Width() * s,
                       slide->Height() * s);
            if (slide->FramePosition() == TKRVObject::TKRVFramePosition::FitMargin)
                U = Grown(U, RenderMargin);
            angle = -slide->TotalRotationAngle();
            opacity = 1;
        }
        if (RectIsEmpty(U) || RectIsEmpty(T))
            return;

        // Fit U into T keeping its aspect, centred.
        double k;
        QPointF position;
        if (T.width() / T.height() < U.width() / U.height()) {
            k = T.width() / U.width();
            position = QPointF(T.left() - U.left() * k, T.top() - U.top() * k + (T.height() - U.height() * k) / 2);
        } else {
            k = T.height() / U.height();
            position = QPointF(T.left() - U.left() * k + (T.width() - U.width() * k) / 2, T.top() - U.top() * k);
        }
        // The canvas' local matrix with scale k, the rotation about C and the
        // position (TControl::LocalMatrix with the rotation centre at C).
        QTransform rotation;
        rotation.rotate(angle);
        const QTransform matrix = QTransform::fromScale(k, k) * QTransform::fromTranslate(-C.x() * k, -C.y() * k)
                                  * rotation * QTransform::fromTranslate(C.x() * k, C.y() * k)
                                  * QTransform::fromTranslate(position.x(), position.y());

        TCanvasSaveState clip(target);
        target.IntersectClipRect(T);
        QPointF backgroundCenter(0, 0);
        float backgroundScale = 0;
        canvas.CalcBackground(T.size(), canvas.Size(), C, float(T.width() / U.width()), backgroundCenter,
                              backgroundScale);
        PaintBackgroundAt(canvas, target, T, backgroundScale, angle, backgroundCenter, opacity);

        TCanvasSaveState state(target);
        target.SetMatrix(matrix);
        // Objects multiply in the canvas' own opacity (and its parents'); the
        // picture asks for `opacity` in its place, as far as a painter can.
        const float chain = canvas.AbsoluteOpacity();
        painter.setOpacity(chain > 0 ? std::min(1.0f, opacity / chain) : opacity);
        canvas.PaintTo(target);
    }

    static void PaintBackgroundAt(TKRVCanvas& document, TCanvas& canvas, const QRectF& rect, float backgroundScale,
                                  float rotationAngle, const QPointF& backgroundCenter, float canvasOpacity)
    {
        TCanvasSaveState state(canvas);
        canvas.Fill().SetKind(TBrushKind::Solid);
        canvas.Fill().SetColor(document.BackgroundColor());
        canvas.FillRect(rect, 0, 0, 0, 1);
        const TBitmap* picture = document.BackgroundMode() == TKRVCanvas::TBackgroundMode::Tile
                                     ? document.TileBackgroundImage()
                                     : &document.BackgroundImage();
        if (!picture || picture->IsEmpty() || !(backgroundScale > 0) || !std::isfinite(backgroundScale))
            return;
        const QPointF c = RectCenter(rect);
        const QRectF dst = QRectF(0, 0, picture->Width() * double(backgroundScale),
                                  picture->Height() * double(backgroundScale))
                               .translated(c.x() - backgroundCenter.x() * backgroundScale,
                                           c.y() - backgroundCenter.y() * backgroundScale);
        QTransform rotation;
        rotation.rotate(rotationAngle);
        canvas.MultiplyMatrix(QTransform::fromTranslate(-c.x(), -c.y()) * rotation
                               * QTransform::fromTranslate(c.x(), c.y()));
        canvas.DrawBitmap(*picture, QRectF(0, 0, picture->Width(), picture->Height()), dst,
                           document.BackgroundOpacity() * canvasOpacity, false);
    }

    static bool ValidRange(const TKRVCanvas& canvas, int start, int end)
    {
        return start >= -1 && start <= end && end < int(canvas.Frames().size());
    }
};

using TRenderScope = TKRVCanvasRenderer::TRenderScope;

// ------------------------------------------------------------------ slides

bool TKRVCanvas::FetchFramesImages(int StartFrame, int EndFrame, int W, int H, TRenderItems& resultItems,
                                   QIODevice& resultStream, bool SaveRawBitmap, const QString& SaveFormat,
                                   std::vector<qint64>* pictureOffsets)
{
    if (!TKRVCanvasRenderer::ValidRange(*this, StartFrame, EndFrame))
        return false;
    const int count = EndFrame - StartFrame + 1;
    const bool strip = qint64(count) * std::max(1, W) <= MaxStripWidth;
    const QSize slot = SlotSize(W, H, strip ? count : 1);
    const QString encoder = EncoderName(SaveRawBitmap, SaveFormat);

    std::optional<TRenderScope> scope(std::in_place, *this);
    TBitmap picture =
        TKRVCanvasRenderer::NewPicture(*this, strip ? count * slot.width() : slot.width(), slot.height(), SaveFormat);
    for (int i = StartFrame; i <= EndFrame; ++i) {
        const int slotIndex = strip ? i - StartFrame : 0;
        const QRectF T(slotIndex * slot.width(), 0, slot.width(), slot.height());
        if (i < 0)
            resultItems.push_back(TRenderItem{QString(), nullptr});
        else
            resultItems.push_back(TRenderItem{frames_[size_t(i)]->Name(), frames_[size_t(i)]});
        TKRVCanvasRenderer::PaintSlot(*this, picture, i, T);
        if (!strip && i < EndFrame) {
            Encode(picture, resultStream, encoder, pictureOffsets);
            picture = TKRVCanvasRenderer::NewPicture(*this, slot.width(), slot.height(), SaveFormat);
        }
    }
    scope.reset();
    Encode(picture, resultStream, encoder, pictureOffsets);
    return true;
}

bool TKRVCanvas::FetchPreviewImage(int Frame, QIODevice& stream, const QString& SaveFormat)
{
    const bool slide = Frame >= 0 && Frame < int(frames_.size());
    const TControl* source = slide ? static_cast<TControl*>(frames_[size_t(Frame)]) : this;
    const int index = slide ? Frame : -1;
    TRenderItems scratch;
    return FetchFramesImages(index, index, RoundEven(source->Width()), RoundEven(source->Height()), scratch, stream,
                             false, SaveFormat);
}

TBitmap TKRVCanvas::RenderFrameBitmap(int Frame, int W, int H, const QString& SaveFormat)
{
    const int index = Frame >= 0 && Frame < int(frames_.size()) ? Frame : -1;
    const QSize slot = SlotSize(W, H, 1);
    TRenderScope scope(*this);
    TBitmap picture = TKRVCanvasRenderer::NewPicture(*this, slot.width(), slot.height(), SaveFormat);
    TKRVCanvasRenderer::PaintSlot(*this, picture, index, QRectF(0, 0, slot.width(), slot.height()));
    return picture;
}

// --------------------------------------------------------- selected objects

bool TKRVCanvas::FetchSelectedObjects(int, int, const std::vector<TKRVObject*>& list, QIODevice& resultStream,
                                      bool, const QString& SaveFormat)
{
    if (list.empty())
        return false;
    QRectF R = list.front()->PaintRect(list.front()->RotationAngle(), true);
    for (size_t i = 1; i < list.size(); ++i)
        R = UnionRect(R, list[i]->PaintRect(list[i]->RotationAngle(), true));
    const int w = std::max(1, RoundEven(R.width())), h = std::max(1, RoundEven(R.height()));
    const double f = RenderScaleFor(w, h);
    const QSize size = f < 1 ? QSize(std::max(1, int(std::floor(w * f))), std::max(1, int(std::floor(h * f))))
                             : QSize(w, h);

    TBitmap picture(size.width(), size.height());
    picture.Clear(TAlphaColors::Null_White);
    {
        TRenderScope scope(*this);
        for (TKRVObject* o : list)
            if (o->Base() != this)
                scope.FullStrength(o);
        QPainter painter;
        if (painter.begin(&picture.Image())) {
            TCanvas target(&painter, PreviewContext());
            const QTransform place = QTransform::fromTranslate(-R.left(), -R.top()) * QTransform::fromScale(f, f);
            for (TKRVObject* o : list) {
                TCanvasSaveState state(target);
                target.SetMatrix(place);
                o->PaintTree(target);
            }
        }
    }
    SaveRenderToStream(picture, resultStream, SaveFormat);
    return true;
}

// ---------------------------------------------------------------- templates

bool TKRVCanvas::FetchTemplates(int W, int H, TRenderItems& resultItems, QIODevice& resultStream)
{
    std::vector<TKRVObject*> list;
    for (TControl* c : templates_->Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            list.push_back(o);
    if (list.empty())
        return false;
    const int n = int(list.size());
    const QSize slot = SlotSize(W, H, n);
    TBitmap picture(n * slot.width(), slot.height());
    picture.Clear(backgroundColor_);
    {
        TRenderScope scope(*this);
        scope.FullStrength(templates_.get());
        for (TKRVObject* t : list)
            scope.FullOpacity(t);
        QPainter painter;
        const bool drawing = painter.begin(&picture.Image());
        std::optional<TCanvas> target;
        if (drawing)
            target.emplace(&painter, PreviewContext());
        for (int i = 0; i < n; ++i) {
            TKRVObject* t = list[size_t(i)];
            resultItems.push_back(TRenderItem{t->FrameTitle(), t});
            if (!drawing || t->Width() <= 0 || t->Height() <= 0)
                continue;
            const QRectF cell(i * slot.width(), 0, slot.width(), slot.height());
            TCanvasSaveState state(*target);
            target->IntersectClipRect(cell);
            // Stretched into its cell, as the framework paints a control into a rectangle.
            target->SetMatrix(QTransform::fromScale(cell.width() / t->Width(), cell.height() / t->Height())
                              * QTransform::fromTranslate(cell.left(), cell.top()));
            t->PaintTo(*target);
        }
    }
    SaveBitmapToStream(picture, resultStream, QStringLiteral("dummy.bmp"));
    return true;
}

// --------------------------------------------------------------- background

bool TKRVCanvas::CalcBackground(const QSizeF& ViewportSize, const QSizeF& CanvasSize, const QPointF& CanvasCenter,
                                float CanvasScale, QPointF& BackgroundCenter, float& BackgroundScale) const
{
    if (backgroundImage_.IsEmpty())
        return false;
    if (!(CanvasSize.width() > 0 && CanvasSize.height() > 0 && ViewportSize.width() > 0
          && ViewportSize.height() > 0))
        return false;
    QSizeF P;
    double k;
    if (backgroundMode_ == TBackgroundMode::Tile) {
        P = CanvasSize * backgroundSize_;
        k = 1;
    } else {
        P = QSizeF(backgroundImage_.Width(), backgroundImage_.Height());
        // The canvas rectangle fitted into the picture's, keeping its aspect.
        const double fitWidth =
            CanvasSize.width() * std::min(P.width() / CanvasSize.width(), P.height() / CanvasSize.height());
        k = CanvasSize.width() / fitWidth * backgroundSize_;
    }
    if (!(k > 0) || !std::isfinite(k))
        return false;
    const double fit =
        std::min(ViewportSize.width() / CanvasSize.width(), ViewportSize.height() / CanvasSize.height());
    const double z = CanvasScale / fit;
    const double d = 100 - backgroundDistance_;
    const double m = 1 + (z - 1) * d / 100;
    BackgroundScale = float(m * fit * k);
    BackgroundCenter = QPointF(P.width() / 2 + CanvasCenter.x() * d / 100 / k,
                               P.height() / 2 + CanvasCenter.y() * d / 100 / k);
    return true;
}

void TKRVCanvas::PaintBackground(TCanvas& canvas, const QRectF& canvasRect, float, float BackgroundScale,
                                 float RotationAngle, const QPointF& BackgroundCenter)
{
    TKRVCanvasRenderer::PaintBackgroundAt(*this, canvas, canvasRect, BackgroundScale, RotationAngle,
                                          BackgroundCenter, Opacity());
}
