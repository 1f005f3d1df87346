// SVG pictures: the control that parses and draws the document, loading,
// registration, proportional size, border and the document's bounds.
#include "model/KRVSvgImage.h"

#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "platform/Canvas.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

namespace {
// The size of an em in the document's bounds.
constexpr double EmPixels = 20;

// A length in pixels when it has an absolute unit (not none, per cent, vw
// or vh).
std::optional<double> AbsoluteLength(const QString& text)
{
    double value = 0;
    QString unit;
    if (!ParseSvgLength(text, value, unit))
        return std::nullopt;
    static const struct {
        const char* name;
        TSvgUnit unit;
    } units[] = {{"px", TSvgUnit::Px}, {"em", TSvgUnit::Em}, {"ex", TSvgUnit::Ex}, {"in", TSvgUnit::In},
                 {"cm", TSvgUnit::Cm}, {"mm", TSvgUnit::Mm}, {"pt", TSvgUnit::Pt}, {"pc", TSvgUnit::Pc}};
    for (const auto& u : units)
        if (unit == QLatin1String(u.name))
            return TSvgLength{value, u.unit}.ToPixels(EmPixels);
    return std::nullopt;
}

// Rounds to the nearest whole number and never answers below 1, so a drawing 0.3 pixels wide still
// counts as 1 and can be divided by. The upper limit keeps the conversion to int in range.
int WholePixels(double v) { return int(std::clamp(std::nearbyint(v), 1.0, 1e7)); }
} // namespace

// ------------------------------------------------------------------ control

TSvgImageControl::TSvgImageControl(TComponent* owner) : TControl(owner)
{
    SetHitTest(false);
}

QStringList TSvgImageControl::SvgLines(const QByteArray& data)
{
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(data);
    QStringDecoder decoder(bom.value_or(QStringConverter::Utf8));
    QString text = decoder(data); // the byte-order mark itself is dropped
    // Pairs go first: were the lone CR replaced before them, each CR LF would become two line
    // breaks and every other line would be empty.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text that ends in a line break splits into one empty entry too many. Dropping it matches
    // SVGDocSaveToStream, which writes a break after each line, so "a\nb\n" is held as two lines
    // and comes out the same.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray TSvgImageControl::SvgBytes(const QStringList& lines)
{
    QString text = lines.join(QLatin1Char('\n'));
    // The text is handed on as UTF-8, whatever the file declared.
    static const QRegularExpression declared(
        QStringLiteral(R"(^(\s*<\?xml[^>]*?\bencoding\s*=\s*)(["'])[^"']*\2)"));
    // The pattern is anchored at the start, so only a declaration that opens the document is
    // touched. The second group remembers the quote sign, and the same sign closes the value:
    // encoding='ISO-8859-1' becomes encoding='UTF-8'. Left alone, the declaration would contradict
    // the bytes made below.
    text.replace(declared, QStringLiteral("\\1\\2UTF-8\\2"));
    return text.toUtf8();
}

// Drops all that was derived from the text. The text itself, the inset and the last parse error
// stay.
void TSvgImageControl::Clear()
{
    document_.reset();
    renderer_.Clear();
    renderSize_ = QSize();
    bitmap_ = TBitmap();
    bitmapValid_ = false;
}

bool TSvgImageControl::SetSvg(const QStringList& lines)
{
    // The text is tried in a renderer of its own. When it fails, only the parse error changes: the
    // former text, tree and picture are still there, which LoadFromData relies on.
    TSvgRenderer renderer;
    if (!renderer.LoadFromData(SvgBytes(lines))) {
        parseError_ = renderer.ErrorString();
        return false;
    }
    parseError_.clear();
    Clear();
    svg_ = lines;
    renderer_ = std::move(renderer);
    document_ = ParseSvgTree(lines.join(QLatin1Char('\n')));
    // Without a natural size the render size stays empty, as Clear() left it. Bitmap() is then
    // empty and the object does not tie its height to its width.
    if (const std::optional<QSizeF> size = renderer_.NaturalSize())
        renderSize_ = QSize(WholePixels(size->width()), WholePixels(size->height()));
    Repaint();
    return true;
}

// Writes the tree out as SVG and loads that into a fresh renderer, which replaces the current one
// only on success. The text lines and the render size are not touched; the cached bitmap is marked
// stale because it shows the old styles.
bool TSvgImageControl::ApplyDocument()
{
    if (!document_)
        return false;
    TSvgRenderer renderer;
    if (!renderer.LoadFromData(WriteSvgTree(*document_)))
        return false;
    renderer_ = std::move(renderer);
    bitmapValid_ = false;
    Repaint();
    return true;
}

const TBitmap& TSvgImageControl::Bitmap() const
{
    if (!bitmapValid_) {
        // Set before rendering, so a drawing that fails to render is not tried again on every
        // call. Clear() and ApplyDocument() reset it.
        bitmapValid_ = true;
        bitmap_ = TBitmap();
        if (!renderSize_.isEmpty()) {
            // Scales down in proportion: 8192 x 2048 becomes 4096 x 1024. A very flat drawing such
            // as 10000 x 1 would come out 0 high, hence the lower limit of one pixel.
            const QSize size = renderSize_.width() > MaxBitmapSide || renderSize_.height() > MaxBitmapSide
                ? renderSize_.scaled(MaxBitmapSide, MaxBitmapSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                : renderSize_;
            const QImage render = renderer_.Render(size);
            if (!render.isNull())
                bitmap_.Assign(render);
        }
    }
    return bitmap_;
}

void TSvgImageControl::SetInset(float v)
{
    // The object's Changed() passes the border on each time it runs, so an equal value must not
    // cause a repaint.
    if (v == inset_)
        return;
    inset_ = v;
    Repaint();
}

void TSvgImageControl::Paint(TCanvas& canvas)
{
    if (!IsParsed())
        return;
    const QRectF r = LocalRect().adjusted(inset_, inset_, -inset_, -inset_);
    // A border of half the side or more leaves no room: 100 wide with an inset of 50 gives width
    // 0.
    if (!(r.width() > 0 && r.height() > 0))
        return;
    QPainter* painter = canvas.Painter();
    painter->save();
    // Multiplies the painter's present opacity instead of replacing it. The save and restore
    // around it keep the change from reaching whatever is drawn next.
    painter->setOpacity(painter->opacity() * std::clamp(AbsoluteOpacity(), 0.0f, 1.0f));
    renderer_.Render(*painter, r);
    painter->restore();
}

// ------------------------------------------------------------------- object

TKRVSvgImage::TKRVSvgImage(TComponent* owner) : TKRVGraphicObject(owner, QStringLiteral("TKRVSvgImage"))
{
    svgImage_ = new TSvgImageControl;
    svgImage_->SetParent(this);
    svgImage_->SetAlign(TAlignLayout::Client);
    // Nothing is loaded yet, so this passes the border width to the control and leaves the height
    // alone.
    Changed(this);
}

// The canvas was given the address of the control's text list, so the entry must go while the
// child that owns the list still exists.
TKRVSvgImage::~TKRVSvgImage() { UnregisterDoc(); }

// Does nothing while the object has no canvas; registered_ then stays false and UnregisterDoc()
// has nothing to take back.
void TKRVSvgImage::RegisterDoc()
{
    if (TKRVCanvas* c = Base(); c && svgImage_) {
        c->RegisterImage(&svgImage_->Svg(), imageName_);
        registered_ = true;
    }
}

void TKRVSvgImage::UnregisterDoc()
{
    if (TKRVCanvas* c = Base(); c && svgImage_ && registered_)
        c->UnregisterImage(&svgImage_->Svg());
    registered_ = false;
}

bool TKRVSvgImage::LoadFromFile(const QString& fileName)
{
    const std::unique_ptr<QFile> file = OpenFileForReading(fileName, loadError_);
    return file && LoadFromStream(*file, fileName);
}

bool TKRVSvgImage::LoadFromStream(QIODevice& stream, const QString& fileName)
{
    return LoadFromData(ReadWholeStream(stream), fileName);
}

bool TKRVSvgImage::LoadFromData(const QByteArray& data, const QString& fileName)
{
    loadError_.clear();
    // Parsing comes first, so a failure returns with the bytes, the name and the registration as
    // they were.
    if (!svgImage_->SetSvg(TSvgImageControl::SvgLines(data))) {
        loadError_
            = QStringLiteral("The SVG document \"%1\" cannot be read: %2").arg(fileName, svgImage_->ParseError());
        return false;
    }
    // The list already holds the new text but has kept its address, by which the old entry is
    // removed. The name must be set before RegisterDoc(), which passes it on.
    UnregisterDoc();
    source_ = data;
    imageName_ = QFileInfo(fileName).fileName();
    RegisterDoc();
    // Fits the height to the proportions of the new drawing.
    Changed(this);
    return true;
}

// ----------------------------------------------------------------- document

QRectF TKRVSvgImage::SVGDocBounds() const
{
    // Each later source overrides the one before: the object's rectangle, the view box, then width
    // and height.
    QRectF bounds(0, 0, Width(), Height());
    if (!svgImage_ || !svgImage_->IsParsed())
        return bounds;
    const TSvgIntrinsicDimensions d = svgImage_->Renderer().IntrinsicDimensions();
    if (d.HasViewBox)
        bounds = d.ViewBox;
    std::optional<double> w, h;
    if (const TSvgNode* root = svgImage_->Document(); root && root->Is("svg")) {
        w = AbsoluteLength(root->Attribute(QStringLiteral("width")));
        h = AbsoluteLength(root->Attribute(QStringLiteral("height")));
    } else {
        // No element tree (a document with entities): the renderer's reading,
        // in which a number without unit counts as pixels.
        if (d.HasWidth)
            w = d.Width.ToPixels(EmPixels);
        if (d.HasHeight)
            h = d.Height.ToPixels(EmPixels);
    }
    // One length alone is not enough. With width="10em" and height="100px" the answer is 0, 0,
    // 200, 100, whatever the view box; with height="50%" the view box stands.
    if (w && h)
        bounds = QRectF(0, 0, *w, *h);
    return bounds;
}

bool TKRVSvgImage::SVGDocHasViewbox() const
{
    return svgImage_ && svgImage_->IsParsed() && svgImage_->Renderer().IntrinsicDimensions().HasViewBox;
}

void TKRVSvgImage::SVGDocSaveToStream(QIODevice& stream) const
{
    if (!svgImage_)
        return;
    for (const QString& line : svgImage_->Svg()) {
        stream.write(line.toUtf8());
        stream.write("\n", 1);
    }
}

void TKRVSvgImage::SVGDocLoadFromStream(QIODevice& stream)
{
    if (svgImage_)
        svgImage_->SetSvg(TSvgImageControl::SvgLines(stream.readAll()));
}

// --------------------------------------------------------------- size, paint

bool TKRVSvgImage::DoSetSize(float newWidth, float newHeight)
{
    const QSize b = svgImage_ ? svgImage_->RenderSize() : QSize();
    // Only a new width sets the height; a change of height alone passes through as given. The
    // border is taken off before scaling and put back after: for a 200 x 100 drawing, border 5 and
    // width 110, the height is 100 * 100 / 200 + 10 = 60.
    if (b.width() > 0 && b.height() > 0 && !SameFine(newWidth, Width())) {
        const float t = GetBorderWidth();
        newHeight = (newWidth - 2 * t) * b.height() / b.width() + 2 * t;
    }
    return TKRVGraphicObject::DoSetSize(newWidth, newHeight);
}

void TKRVSvgImage::Changed(TComponent* sender)
{
    if (svgImage_) {
        // The inset must follow the border before the height is worked out, since both use the
        // same width. The formula is that of DoSetSize, with the present width kept.
        svgImage_->SetInset(GetBorderWidth());
        const QSize b = svgImage_->RenderSize();
        if (b.width() > 0) {
            const float t = GetBorderWidth();
            SetHeight((Width() - 2 * t) * b.height() / b.width() + 2 * t);
        }
    }
    TKRVGraphicObject::Changed(sender);
}

void TKRVSvgImage::StrokeBrushChanged()
{
    TKRVGraphicObject::StrokeBrushChanged();
    // A new thickness alters both the inset and the height that keeps the drawing in proportion.
    Changed(this);
}

void TKRVSvgImage::DrawObject(TCanvas& canvas)
{
    const float t = Stroke().Thickness();
    // A stroke lies half on each side of its line, so the rectangle is moved in by half the
    // thickness. With thickness 4 on a 100 x 60 object it runs from 2, 2 to 98, 58, and the paint
    // ends at the object's edge.
    DrawStrokeRect(canvas, &Stroke(), RectFromLTRB(t / 2, t / 2, Width() - t / 2, Height() - t / 2));
}
