// The one place that talks to librsvg (and through it to glib and cairo).
//
// The library is loaded the first time an SVG document is read, not linked:
// it brings some thirty libraries (glib's type system, gio, cairo, pango)
// whose loading and start-up every run of the program would pay, while most
// runs never draw an SVG.
#include "platform/SvgRenderer.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <dlfcn.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace {

constexpr double kDpi = 96.0;

// The functions this file calls, taken from the loaded library (cairo and
// glib come with it). Their types are the headers' own.
struct TRsvgApi {
    decltype(&rsvg_handle_new_from_data) NewFromData = nullptr;
    decltype(&rsvg_handle_set_dpi) SetDpi = nullptr;
    decltype(&rsvg_handle_get_intrinsic_dimensions) IntrinsicDimensions = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) IntrinsicSizeInPixels = nullptr;
    decltype(&rsvg_handle_render_document) RenderDocument = nullptr;
    decltype(&g_error_free) ErrorFree = nullptr;
    decltype(&g_object_unref) ObjectUnref = nullptr;
    decltype(&cairo_image_surface_create_for_data) SurfaceForData = nullptr;
    decltype(&cairo_create) Create = nullptr;
    decltype(&cairo_status) Status = nullptr;
    decltype(&cairo_status_to_string) StatusToString = nullptr;
    decltype(&cairo_destroy) Destroy = nullptr;
    decltype(&cairo_surface_flush) SurfaceFlush = nullptr;
    decltype(&cairo_surface_destroy) SurfaceDestroy = nullptr;
    QString Error; // why the library is not there; empty when it is
};

template <class F> bool Resolve(void* library, const char* name, F& f)
{
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
}

TRsvgApi LoadRsvg()
{
    TRsvgApi api;
    // The library's ABI name (librsvg 2.x), as the linker would record it.
    void* library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        api.Error = QStringLiteral("SVG documents cannot be drawn: %1").arg(QString::fromLocal8Bit(dlerror()));
        return api;
    }
    // Kept loaded for the rest of the run (glib's types cannot be unloaded).
    const bool found = Resolve(library, "rsvg_handle_new_from_data", api.NewFromData)
                       && Resolve(library, "rsvg_handle_set_dpi", api.SetDpi)
                       && Resolve(library, "rsvg_handle_get_intrinsic_dimensions", api.IntrinsicDimensions)
                       && Resolve(library, "rsvg_handle_get_intrinsic_size_in_pixels", api.IntrinsicSizeInPixels)
                       && Resolve(library, "rsvg_handle_render_document", api.RenderDocument)
                       && Resolve(library, "g_error_free", api.ErrorFree)
                       && Resolve(library, "g_object_unref", api.ObjectUnref)
                       && Resolve(library, "cairo_image_surface_create_for_data", api.SurfaceForData)
                       && Resolve(library, "cairo_create", api.Create) && Resolve(library, "cairo_status", api.Status)
                       && Resolve(library, "cairo_status_to_string", api.StatusToString)
                       && Resolve(library, "cairo_destroy", api.Destroy)
                       && Resolve(library, "cairo_surface_flush", api.SurfaceFlush)
                       && Resolve(library, "cairo_surface_destroy", api.SurfaceDestroy);
    if (!found)
        api.Error = QStringLiteral("SVG documents cannot be drawn: the installed librsvg is too old");
    return api;
}

// Loaded once, by the first caller (thread-safe).
const TRsvgApi& Rsvg()
{
    static const TRsvgApi api = LoadRsvg();
    return api;
}

// Takes a GError's message and frees it.
QString TakeError(GError*& error, const char* fallback)
{
    QString text = QString::fromUtf8(error && error->message ? error->message : fallback);
    if (error)
        Rsvg().ErrorFree(error);
    error = nullptr;
    return text;
}

TSvgLength FromRsvg(const RsvgLength& l)
{
    TSvgLength r;
    r.Value = l.length;
    switch (l.unit) {
    case RSVG_UNIT_PERCENT: r.Unit = TSvgUnit::Percent; break;
    case RSVG_UNIT_PX: r.Unit = TSvgUnit::Px; break;
    case RSVG_UNIT_EM: r.Unit = TSvgUnit::Em; break;
    case RSVG_UNIT_EX: r.Unit = TSvgUnit::Ex; break;
    case RSVG_UNIT_IN: r.Unit = TSvgUnit::In; break;
    case RSVG_UNIT_CM: r.Unit = TSvgUnit::Cm; break;
    case RSVG_UNIT_MM: r.Unit = TSvgUnit::Mm; break;
    case RSVG_UNIT_PT: r.Unit = TSvgUnit::Pt; break;
    case RSVG_UNIT_PC: r.Unit = TSvgUnit::Pc; break;
    default: r.Unit = TSvgUnit::Percent; break; // a unit this code does not know has no absolute size
    }
    return r;
}

bool IsUsableSize(double w, double h) { return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0; }

} // namespace

std::optional<double> TSvgLength::ToPixels(double emSize) const
{
    switch (Unit) {
    case TSvgUnit::Percent: return std::nullopt;
    case TSvgUnit::Px: return Value;
    case TSvgUnit::Em: return Value * emSize;
    case TSvgUnit::Ex: return Value * emSize / 2.0;
    case TSvgUnit::In: return Value * kDpi;
    case TSvgUnit::Cm: return Value * kDpi / 2.54;
    case TSvgUnit::Mm: return Value * kDpi / 25.4;
    case TSvgUnit::Pt: return Value * kDpi / 72.0;
    case TSvgUnit::Pc: return Value * kDpi / 6.0;
    }
    return std::nullopt;
}

struct TSvgRenderer::TImpl {
    RsvgHandle* handle = nullptr;

    TImpl() = default;
    TImpl(const TImpl&) = delete;
    TImpl& operator=(const TImpl&) = delete;
    ~TImpl() { Reset(); }
    void Reset()
    {
        if (handle)
            Rsvg().ObjectUnref(handle);
        handle = nullptr;
    }
};

TSvgRenderer::TSvgRenderer() : impl_(std::make_unique<TImpl>()) {}
TSvgRenderer::~TSvgRenderer() = default;
TSvgRenderer::TSvgRenderer(TSvgRenderer&&) noexcept = default;
TSvgRenderer& TSvgRenderer::operator=(TSvgRenderer&&) noexcept = default;

void TSvgRenderer::Clear()
{
    if (impl_)
        impl_->Reset();
    error_.clear();
}

bool TSvgRenderer::IsLoaded() const { return impl_ && impl_->handle; }

QString TSvgRenderer::ErrorString() const { return error_; }

bool TSvgRenderer::LoadFromData(const QByteArray& data)
{
    if (!impl_)
        impl_ = std::make_unique<TImpl>();
    Clear();
    if (data.isEmpty()) {
        error_ = QStringLiteral("The SVG document is empty.");
        return false;
    }
    const TRsvgApi& rsvg = Rsvg();
    if (!rsvg.Error.isEmpty()) {
        error_ = rsvg.Error;
        return false;
    }
    // No base file: the parser then refuses every reference to another
    // resource. The default flags keep the XML parser's safety limits.
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg.NewFromData(reinterpret_cast<const guint8*>(data.constData()), gsize(data.size()), &error);
    if (!handle) {
        error_ = TakeError(error, "The SVG document could not be read.");
        return false;
    }
    if (error)
        rsvg.ErrorFree(error);
    rsvg.SetDpi(handle, kDpi);
    impl_->handle = handle;
    return true;
}

TSvgIntrinsicDimensions TSvgRenderer::IntrinsicDimensions() const
{
    TSvgIntrinsicDimensions d;
    if (!IsLoaded())
        return d;
    gboolean hasW = FALSE, hasH = FALSE, hasVb = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle vb{};
    Rsvg().IntrinsicDimensions(impl_->handle, &hasW, &w, &hasH, &h, &hasVb, &vb);
    d.HasWidth = hasW;
    d.Width = FromRsvg(w);
    d.HasHeight = hasH;
    d.Height = FromRsvg(h);
    d.HasViewBox = hasVb;
    if (hasVb)
        d.ViewBox = QRectF(vb.x, vb.y, vb.width, vb.height);
    return d;
}

std::optional<QSizeF> TSvgRenderer::NaturalSize() const
{
    if (!IsLoaded())
        return std::nullopt;
    double w = 0, h = 0;
    if (Rsvg().IntrinsicSizeInPixels(impl_->handle, &w, &h))
        return IsUsableSize(w, h) ? std::optional<QSizeF>(QSizeF(w, h)) : std::nullopt;
    // Width or height in per cent (or missing): the view box gives the
    // proportions, and an absolute width or height the scale.
    const TSvgIntrinsicDimensions d = IntrinsicDimensions();
    if (!d.HasViewBox || !IsUsableSize(d.ViewBox.width(), d.ViewBox.height()))
        return std::nullopt;
    const double aspect = d.ViewBox.width() / d.ViewBox.height();
    const auto pw = d.HasWidth ? d.Width.ToPixels() : std::nullopt;
    const auto ph = d.HasHeight ? d.Height.ToPixels() : std::nullopt;
    QSizeF s = d.ViewBox.size();
    if (pw)
        s = QSizeF(*pw, *pw / aspect);
    else if (ph)
        s = QSizeF(*ph * aspect, *ph);
    return IsUsableSize(s.width(), s.height()) ? std::optional<QSizeF>(s) : std::nullopt;
}

bool TSvgRenderer::CheckLoaded() const
{
    if (!IsLoaded())
        error_ = QStringLiteral("No SVG document is loaded.");
    return IsLoaded();
}

QImage TSvgRenderer::NewRender(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        error_ = QStringLiteral("Out of memory for a render of %1 x %2 pixels.").arg(size.width()).arg(size.height());
    else
        image.fill(Qt::transparent);
    return image;
}

bool TSvgRenderer::RenderInto(QImage& target, const QRectF& viewport) const
{
    error_.clear();
    if (!CheckLoaded())
        return false;
    if (target.isNull() || target.format() != QImage::Format_ARGB32_Premultiplied) {
        error_ = QStringLiteral("The target picture is not a premultiplied ARGB32 picture.");
        return false;
    }
    if (target.width() > MaxRenderSide || target.height() > MaxRenderSide || !IsUsableSize(viewport.width(), viewport.height())
        || !std::isfinite(viewport.x()) || !std::isfinite(viewport.y())) {
        error_ = QStringLiteral("The render size is not usable.");
        return false;
    }
    // Both Qt's premultiplied ARGB32 and cairo's ARGB32 are premultiplied
    // 32-bit words in native byte order, so cairo draws into the QImage's
    // own pixels.
    // A handle exists, so the library is loaded.
    const TRsvgApi& rsvg = Rsvg();
    cairo_surface_t* surface = rsvg.SurfaceForData(target.bits(), CAIRO_FORMAT_ARGB32, target.width(),
                                                   target.height(), int(target.bytesPerLine()));
    cairo_t* cr = rsvg.Create(surface);
    bool ok = rsvg.Status(cr) == CAIRO_STATUS_SUCCESS;
    if (!ok) {
        error_ = QString::fromUtf8(rsvg.StatusToString(rsvg.Status(cr)));
    } else {
        const RsvgRectangle vp{viewport.x(), viewport.y(), viewport.width(), viewport.height()};
        GError* error = nullptr;
        ok = rsvg.RenderDocument(impl_->handle, cr, &vp, &error);
        if (!ok)
            error_ = TakeError(error, "The SVG document could not be drawn.");
        else if (error)
            rsvg.ErrorFree(error);
    }
    rsvg.Destroy(cr);
    rsvg.SurfaceFlush(surface);
    rsvg.SurfaceDestroy(surface);
    return ok;
}

QImage TSvgRenderer::Render(const QSize& size) const
{
    if (size.width() <= 0 || size.height() <= 0 || size.width() > MaxRenderSide || size.height() > MaxRenderSide) {
        error_ = QStringLiteral("The render size %1 x %2 is empty or larger than %3 pixels on a side.")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(MaxRenderSide);
        return {};
    }
    if (!CheckLoaded())
        return {};
    QImage image = NewRender(size);
    if (image.isNull() || !RenderInto(image, QRectF(0, 0, size.width(), size.height())))
        return {};
    return image;
}

bool TSvgRenderer::Render(QPainter& painter, const QRectF& target) const
{
    error_.clear();
    if (!CheckLoaded())
        return false;
    if (!IsUsableSize(target.width(), target.height()))
        return true; // nothing to draw
    const QTransform t = painter.deviceTransform();
    QRectF drawn;   // the part of the document's render that is drawn, in render pixels
    QRectF viewport; // where the whole document lies in those pixels
    QRectF into = target;
    if (t.type() <= QTransform::TxScale) {
        // Render only what lands on the device, at the device's resolution.
        const QRectF device = t.mapRect(target);
        const QPaintDevice* pd = painter.device();
        // Pictures count their size in pixels, windows in device-independent units.
        const bool pixels = pd->devType() == QInternal::Image || pd->devType() == QInternal::Pixmap;
        const double dpr = pixels ? 1.0 : pd->devicePixelRatio();
        const QRectF visible = device.intersected(QRectF(0, 0, pd->width() * dpr, pd->height() * dpr));
        if (!IsUsableSize(visible.width(), visible.height()))
            return true; // off the device
        const QRect area = visible.toAlignedRect();
        viewport = device.translated(-area.topLeft());
        drawn = QRectF(0, 0, area.width(), area.height());
        into = t.inverted().mapRect(QRectF(area));
    } else {
        // Turned or sheared: render the whole target at the resolution it
        // has on the device and let the painter transform it.
        const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
        viewport = QRectF(0, 0, target.width() * sx, target.height() * sy);
        drawn = viewport;
    }
    // Limit the render, shrinking it (and the resolution) when needed.
    const double limit = std::min({1.0, MaxRenderSide / drawn.width(), MaxRenderSide / drawn.height()});
    if (!IsUsableSize(drawn.width() * limit, drawn.height() * limit))
        return true; // scaled to nothing
    drawn = QRectF(0, 0, drawn.width() * limit, drawn.height() * limit);
    viewport = QRectF(viewport.topLeft() * limit, viewport.size() * limit);
    QImage image = NewRender(QSize(std::max(1, int(std::ceil(drawn.width()))), std::max(1, int(std::ceil(drawn.height())))));
    if (image.isNull() || !RenderInto(image, viewport))
        return false;
    painter.drawImage(into, image, drawn);
    return true;
}
