#pragma once
// Finished pictures of controls, kept for the next paint of a view.
//
// A control that allows it (TControl::CachesPicture) is drawn once, with its
// effects, its content and its children, into a picture of its own at the
// device scale it is shown at; later paints blit that picture. A picture is
// used again while the control's change counter, its picture stamp, its
// absolute opacity, the paint context and the linear part of its device
// matrix stay as they were, and the device offset moves by whole pixels
// only: the picture is then drawn at the same sub-pixel phase, so a blit
// equals a direct paint within the rounding of compositing.
//
// While the view is in an interim state (an animated or just-changed zoom),
// a picture made at another scale is drawn transformed instead of being made
// again; the view ends the interim state when the zoom settles and the next
// paint makes the pictures anew.
//
// Pictures larger than the largest size (the view), pictures that do not fit
// into the byte budget, and controls whose content reaches beyond the area
// they claim even after one wider try are drawn directly. The budget evicts
// the pictures used least recently; a picture used in the current frame is
// never evicted to make room for another, so a frame whose pictures exceed
// the budget draws the rest directly instead of making pictures over again.
//
// Blits onto the frame's own raster picture are queued and drawn in
// horizontal bands of the target on several threads (the kept pictures are
// immutable; each thread writes only the rows of its bands); the queue is
// flushed before anything is drawn directly (TControl::PaintTree, after a
// control's children, at the end of the frame). A band composes each row
// with the arithmetic of Qt's source-over blend, picture after picture in
// the order they were queued, but only over the pixels a picture draws
// (each picture keeps, per row, the span it draws and its longest opaque
// run) and not where an opaque run of a later picture covers it: an opaque
// pixel replaces whatever lay below, so the frame equals one painter
// drawing every picture whole, to the bit.
//
// The cache keeps no pointer to a control: entries are found by the
// control's serial, which is never given twice.
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class QThreadPool;
class TCanvas;
class TControl;

class TPictureCache {
public:
    static constexpr qint64 DefaultBudget = qint64(256) * 1024 * 1024;

    explicit TPictureCache(qint64 budgetBytes = DefaultBudget);
    ~TPictureCache();
    TPictureCache(const TPictureCache&) = delete;
    TPictureCache& operator=(const TPictureCache&) = delete;

    // Bytes the pictures may take together; a smaller budget evicts at once.
    qint64 Budget() const { return budget_; }
    void SetBudget(qint64 bytes);
    // Device pixels a picture may have on each side; larger controls are
    // drawn directly. An empty size sets no limit.
    QSize MaxPictureSize() const { return maxSize_; }
    void SetMaxPictureSize(const QSize& size) { maxSize_ = size; }
    // While set, a picture of another scale or phase is drawn transformed.
    bool Interim() const { return interim_; }
    void SetInterim(bool value) { interim_ = value; }

    // A paint of the view begins and ends; pictures not drawn for several
    // frames (their controls were freed or hidden) are let go at the end.
    // `area` holds every device pixel the frame may change (its clip); a
    // kept picture wholly outside it is not drawn. An empty area sets no
    // limit. With `painter` (the frame's painter, its world transform
    // aside in its initial state) on a premultiplied raster picture of
    // device pixels without clip, blits onto it are queued and drawn in
    // bands.
    void BeginFrame(const QRect& area = QRect(), QPainter* painter = nullptr);
    void EndFrame();
    void Clear();

    // Draws the queued blits (in bands of the frame's picture, on several
    // threads when they are many). Called before anything is drawn
    // directly onto the frame.
    void FlushBlits();
    // Bands a flush uses: 0 chooses by the processor's threads and the
    // queue's size, 1 queues nothing (each picture is drawn at once through
    // the painter).
    int BlitBands() const { return bands_; }
    void SetBlitBands(int bands) { bands_ = std::max(0, bands); }

    // Draws the control from its picture, making the picture when it is
    // missing or out of date; `device` maps the control's local coordinates
    // to the device. The canvas state is left as it was, so the caller
    // need not save it. Answers False when the control is to be drawn
    // directly.
    bool Draw(TControl& control, TCanvas& canvas, const QTransform& device);

    // Draws a large drawing of a control that covers little of its area (a
    // slide's outline) from square tiles kept of its drawn parts. `paint`
    // draws it in the control's local coordinates (the canvas matrix maps
    // them to the device), inside `area`, and shows nothing but what the
    // control's picture key and `state` hold. Answers False when it is to
    // be drawn directly (larger than the view with a ring around, reaching
    // beyond `area`, changing in consecutive frames, over the budget).
    bool DrawSparse(TControl& control, TCanvas& canvas, const QRectF& area, quint64 state,
                    const std::function<void(TCanvas& canvas)>& paint);

    // --- figures -------------------------------------------------------------
    qint64 Bytes() const { return bytes_; }
    qint64 PeakBytes() const { return peakBytes_; }
    int Count() const { return int(entries_.size()); }
    // Pictures made so far.
    quint64 PicturesMade() const { return made_; }
    // Flushes that drew their queue in more than one band.
    quint64 BandedFlushes() const { return bandedFlushes_; }
    // Called after each picture is made (tests count re-makes per control).
    std::function<void(const TControl& control)> OnPictureMade;

private:
    // Per row of a kept picture: the columns [drawn0, drawn1) hold every
    // pixel that is not transparent, [opaque0, opaque1) is its longest run
    // of opaque pixels.
    struct TRowSpan {
        int drawn0 = 0, drawn1 = 0, opaque0 = 0, opaque1 = 0;
    };
    using TRows = std::vector<TRowSpan>;
    static std::shared_ptr<const TRows> RowsOf(const QImage& image);
    struct TKey {
        quint64 version = 0;
        quint64 stamp = 0;
        float opacity = 0;
        bool preview = false;
        bool paintingToOther = false;
        double markScale = 0;
        // The linear part of the device matrix and the sub-pixel phase.
        qreal m11 = 0, m12 = 0, m21 = 0, m22 = 0;
        qreal phaseX = 0, phaseY = 0;
        bool SameContent(const TKey& o) const;
        bool SameGeometry(const TKey& o) const;
    };
    struct TEntry {
        TKey key;
        // Picture pixels map to device pixels shifted by origin for the
        // matrix the picture was made with; offset is the integer part of
        // that matrix's translation.
        QImage image;
        std::shared_ptr<const TRows> rows;
        QPoint origin;
        QPoint offset;
        QTransform matrix;
        // The control draws beyond its claimed area: drawn directly until
        // it changes.
        bool direct = false;
        quint64 lastFrame = 0;
        // The frame in which the content last changed.
        quint64 changedFrame = 0;
        std::list<uint64_t>::iterator lru;
    };

    struct TTile {
        QPoint at;
        QImage image;
        std::shared_ptr<const TRows> rows;
    };
    // Tiles of a sparse drawing, kept apart from the pictures (the same
    // control has both).
    struct TSparseEntry {
        TKey key;
        QPoint offset;
        std::vector<TTile> tiles;
        qint64 bytes = 0;
        bool made = false;
        bool direct = false;
        quint64 lastFrame = 0;
        quint64 changedFrame = 0;
    };

    TKey KeyOf(TControl& control, const TCanvas& canvas, const QTransform& m) const;
    bool MakeSparse(TControl& control, const TCanvas& canvas, const QTransform& m, const QRectF& area,
                    const std::function<void(TCanvas& canvas)>& paint, TSparseEntry& entry);
    void DropTiles(TSparseEntry& entry);
    bool Make(TControl& control, const TCanvas& canvas, const QTransform& m, TEntry& entry);
    // Draws the picture at whole device pixels (top left at `at`), queued
    // when the painter is the frame's painter in its banded state.
    void Blit(QPainter& painter, const QPoint& at, const QImage& image, const std::shared_ptr<const TRows>& rows);
    void DrawBands(int firstRow, int rows, int bands);
    // Frees pictures used least recently until `bytes` more fit; False when
    // that would evict a picture of the current frame.
    bool MakeRoom(qint64 bytes, uint64_t keep);
    void Drop(std::unordered_map<uint64_t, TEntry>::iterator it);
    void Touch(TEntry& entry);

    qint64 budget_;
    qint64 bytes_ = 0;
    qint64 peakBytes_ = 0;
    QSize maxSize_;
    bool interim_ = false;
    QRect frameArea_;
    quint64 frame_ = 1;
    quint64 made_ = 0;
    // Forgets the queued blits without drawing them.
    void DropQueue();
    // The frame's painter and picture while blits onto it are queued.
    struct TQueued {
        QPoint at;
        int width, height;
        const uchar* bits;
        qsizetype bpl;
        const TRowSpan* spans;
        // Hold the picture and its spans while queued.
        QImage image;
        std::shared_ptr<const TRows> rows;
        // Drawn through a painter with this matrix and these hints (a
        // picture of another scale while the zoom moves); `at`, `width`
        // and `height` are then the device pixels it may touch.
        QTransform transform;
        QPainter::RenderHints hints;
        bool transformed;
    };
    QPainter* framePainter_ = nullptr;
    QImage* frameImage_ = nullptr;
    std::vector<TQueued> queued_;
    qint64 queuedPixels_ = 0;
    bool queuedTransformed_ = false;
    int bands_ = 0;
    quint64 bandedFlushes_ = 0;
    std::unique_ptr<QThreadPool> pool_;
    std::unordered_map<uint64_t, TEntry> entries_;
    std::unordered_map<uint64_t, TSparseEntry> sparse_;
    // Serials, most recently used last.
    std::list<uint64_t> lru_;
};
