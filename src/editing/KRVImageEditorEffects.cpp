// The picture editor's effect regions: selecting, the region frame, moves,
// sizes, stacking, deleting, and copy and paste through the clipboard.
#include "editing/KRVImageEditor.h"
#include "editing/KRVSelection.h"
#include "editing/SelectionAction.h"
#include "model/ImageEffects.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Edits the picture's effect regions: imageEffects_ owns them, and imageEffectsSelected_ holds
// plain pointers into that list, so a region must leave the selection when it is deleted. Methods
// that change the selection finish by fitting the region frame around it with DisplaySelection.
// Methods that change regions call UpdateImageEffects, which renders editBitmap_ anew from
// decodedBitmap_, and then repaint and notify. Regions are stored in picture pixels and the frame
// in box units, with Sx and Sy converting between them. Copy and paste carry the selected regions
// through the clipboard, along with a tag of the picture they came from.
bool IsInSelection(const TEffectSelection& selected, const TKRVImageEffect* e)
{
    return std::find(selected.begin(), selected.end(), e) != selected.end();
}
} // namespace

bool TKRVImageEditor::UpdateImageEffects(bool reload)
{
    const QImage& decoded = decodedBitmap_.Image();
    QImage& target = editBitmap_.Image();
    // The buffer of the last render is reused when it fits and nobody else
    // holds it: a fresh buffer of a large picture costs far more than a copy.
    const bool fits = !target.isNull() && target.isDetached() && target.size() == decoded.size()
                      && target.format() == decoded.format() && target.bytesPerLine() == decoded.bytesPerLine();
    // Neither picture changed since the last render: editChanged_ holds all
    // that differs between them (copied back by whole pixels of 32 bits).
    const bool untouched = fits && decoded.depth() == 32 && target.cacheKey() == editKey_
                           && decoded.cacheKey() == decodedKey_;
    // Without reload the regions are applied on top of what editBitmap_ already shows; with it
    // they start from the clean picture, so effects don't pile up.
    if (reload || editBitmap_.IsEmpty()) {
        // Every render starts from the picture as decoded for the edit.
        if (untouched) {
            // Rows are found by stride, since a line may be longer than its pixels. For a
            // rectangle at (10, 5) and 3 wide, the first copy is 12 bytes from offset 5 * stride +
            // 40.
            const qsizetype stride = decoded.bytesPerLine(), pixel = 4;
            const uchar* from = decoded.constBits();
            uchar* to = target.bits();
            for (const QRect& r : editChanged_)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    std::memcpy(to + y * stride + r.left() * pixel, from + y * stride + r.left() * pixel,
                                size_t(r.width() * pixel));
        } else if (fits) {
            // Size, format and line length are equal here, so one copy covers the whole buffer.
            std::memcpy(target.bits(), decoded.constBits(), size_t(decoded.sizeInBytes()));
        } else {
            editBitmap_ = decodedBitmap_;
            // A buffer of its own lets the next render pass the isDetached test and reuse it.
            editBitmap_.Image().detach();
        }
        editChanged_ = QRegion();
    } else if (!untouched) {
        // Nothing was restored and the picture changed since the last render, so the difference
        // may be anywhere.
        editChanged_ = QRect(QPoint(0, 0), editBitmap_.Image().size());
    }
    // Added to the region, not put in its place: without reload the earlier changes are still in
    // the picture and must be restored later too.
    editChanged_ += ImageEffectsReach(imageEffects_, decoded.size(), true);
    ApplyImageEffects(editBitmap_, imageEffects_, true);
    editBitmap_.Changed();
    // Read after the last write, because writing to a QImage changes its cache key. Keys taken
    // earlier would not match next time, and the whole picture would be copied.
    editKey_ = editBitmap_.Image().cacheKey();
    decodedKey_ = decodedBitmap_.Image().cacheKey();
    return true;
}

void TKRVImageEditor::SelectEffectAtPos(const QPointF& p)
{
    const int i = RegionAtPoint(imageEffects_, p);
    // A region that is already selected stays selected; a Shift click on it does not take it out.
    if (i >= 0 && !IsInSelection(imageEffectsSelected_, imageEffects_[size_t(i)].get()))
        imageEffectsSelected_.push_back(imageEffects_[size_t(i)].get());
    DisplaySelection();
    RaisePictureChanged();
}

void TKRVImageEditor::SelectEffectInRect(const QRectF& r)
{
    for (int i : RegionsInBand(imageEffects_, r)) {
        if (!IsInSelection(imageEffectsSelected_, imageEffects_[size_t(i)].get()))
            imageEffectsSelected_.push_back(imageEffects_[size_t(i)].get());
    }
    // This also ends the rubber band: the frame is fitted to the selected regions, or hidden if
    // there are none.
    DisplaySelection();
    RaisePictureChanged();
}

void TKRVImageEditor::SelectAll()
{
    if (mode_ != TImageEditMode::Effect)
        return;
    imageEffectsSelected_.clear();
    for (const auto& e : imageEffects_) {
        if (!RegionIsEmpty(*e))
            imageEffectsSelected_.push_back(e.get());
    }
    DisplaySelection();
    RaisePictureChanged();
}

void TKRVImageEditor::SetImageEffectsSelected(const TEffectSelection& selected)
{
    imageEffectsSelected_.clear();
    if (mode_ == TImageEditMode::Effect) {
        for (TKRVImageEffect* e : selected) {
            // The pointer is compared by address and not followed, so one to a region that no
            // longer exists is simply dropped.
            const bool listed = std::any_of(imageEffects_.begin(), imageEffects_.end(),
                                            [e](const auto& own) { return own.get() == e; });
            if (e && listed && !IsInSelection(imageEffectsSelected_, e))
                imageEffectsSelected_.push_back(e);
        }
    }
    DisplaySelection();
    Repaint();
}

void TKRVImageEditor::DisplaySelection()
{
    if (imageEffectsSelected_.empty()) {
        effectSelection_->SetVisible(false);
        return;
    }
    const QRectF u = RegionsUnion(imageEffectsSelected_);
    effectSelection_->SetBounds(u.left() * Sx(), u.top() * Sy(), u.width() * Sx(), u.height() * Sy());
    effectSelection_->SetBandLook(false);
    effectSelection_->SetVisible(true);
    TKRVImageEditorSelectionPoint* centre = effectSelection_->CenterPoint();
    const TKRVImageEffect* first = imageEffectsSelected_.front();
    // The centre handle belongs to a single magnifier; with several regions selected the frame has
    // no one centre to show.
    const bool magnifier = first->EffectKind == TKRVImageEffect::TEffectKind::Magnify && imageEffectsSelected_.size() == 1;
    centre->SetVisible(magnifier);
    if (magnifier) {
        // Value2 and Value3 are in hundredths of a per cent of the region's size. 2500 becomes 25,
        // which in a frame 200 wide is 50 to the right of its middle.
        const QPointF v(first->Value2 / 100.0, first->Value3 / 100.0);
        centre->SetPointValue(v);
        // An offset above 50 per cent lies outside the frame, so the handle must not be held
        // inside it.
        centre->SetParentBounds(false);
        centre->SetCentre(effectSelection_->LocalRect().center()
                          + QPointF(v.x() / 100 * effectSelection_->Width(), v.y() / 100 * effectSelection_->Height()));
    }
}

void TKRVImageEditor::EffectFrameChanged(const QRectF& oldRect, const QRectF& newRect)
{
    if (mode_ == TImageEditMode::Effect) {
        // The regions follow the frame first, then the picture is rendered, and DisplaySelection
        // fits the frame to what the regions now hold. In the other modes the rectangles are not
        // used and just the change is raised.
        FollowRegionFrame(imageEffectsSelected_, oldRect, newRect, Sx(), Sy());
        UpdateImageEffects(true);
        Repaint();
        DisplaySelection();
        EditorChanged(this);
    }
    RaisePictureChanged();
}

void TKRVImageEditor::MagnifierCenterChanged(TKRVImageEditorSelectionPoint* point)
{
    auto* frame = dynamic_cast<TKRVImageEditorSelection*>(point->Parent());
    // A handle whose parent is no frame is ignored, and a frame without size would mean dividing
    // by zero below.
    if (!frame || frame->Width() <= 0 || frame->Height() <= 0)
        return;
    const QPointF c = point->Centre();
    // The reverse of DisplaySelection: a centre at (150, 40) in a frame of 200 by 100 gives (25,
    // -10), stored as 2500 and -1000.
    const QPointF v((c.x() - frame->Width() / 2) / frame->Width() * 100, (c.y() - frame->Height() / 2) / frame->Height() * 100);
    point->SetPointValue(v);
    if (frame->Role() == TKRVSelectionRole::EffectSelection && !imageEffectsSelected_.empty()
        && imageEffectsSelected_.front()->EffectKind == TKRVImageEffect::TEffectKind::Magnify) {
        // The clamp keeps the number within 32 bits, as converting a larger double to int32_t is
        // undefined.
        imageEffectsSelected_.front()->Value2 = int32_t(std::nearbyint(std::clamp(100 * v.x(), -1e9, 1e9)));
        imageEffectsSelected_.front()->Value3 = int32_t(std::nearbyint(std::clamp(100 * v.y(), -1e9, 1e9)));
    }
    UpdateImageEffects(true);
    Repaint();
    EditorChanged(frame);
}

void TKRVImageEditor::MoveSelection(int x, int y)
{
    if (mode_ != TImageEditMode::Effect || imageEffectsSelected_.empty())
        return;
    const QRectF o = effectSelection_->BoundsRect();
    // x and y are picture pixels: at Sx = 0.5, a step of 10 moves the frame by 5. The old bounds
    // are read first, because EffectFrameChanged works out the regions' change from both
    // rectangles, as after a drag.
    const QRectF r = MovedRegionFrame(o, QPointF(x * Sx(), y * Sy()), Size());
    effectSelection_->SetBoundsRect(r);
    EffectFrameChanged(o, r);
}

void TKRVImageEditor::SizeSelection(int x, int y)
{
    if (mode_ != TImageEditMode::Effect || imageEffectsSelected_.empty())
        return;
    const QRectF o = effectSelection_->BoundsRect();
    // The minimum size is the frame's own, in box units like the rest.
    const QRectF r = SizedRegionFrame(o, QPointF(x * Sx(), y * Sy()), effectSelection_->MinSize(), Size());
    effectSelection_->SetBoundsRect(r);
    EffectFrameChanged(o, r);
}

void TKRVImageEditor::MoveSelection(int z)
{
    if (!CanExecute(TKRVEditorCommand::editMove, z))
        return;
    RestackRegions(imageEffects_, imageEffectsSelected_, z);
    UpdateImageEffects(true);
    Repaint();
    EditorChanged(this);
    RaisePictureChanged();
}

void TKRVImageEditor::DeleteSelection()
{
    imageEffects_.erase(std::remove_if(imageEffects_.begin(), imageEffects_.end(),
                                       [this](const auto& e) { return IsInSelection(imageEffectsSelected_, e.get()); }),
                        imageEffects_.end());
    // Erasing has freed these regions, so the pointers must go before DisplaySelection reads them.
    imageEffectsSelected_.clear();
    DisplaySelection();
    UpdateImageEffects(true);
    Repaint();
    EditorChanged(this);
    RaisePictureChanged();
}

void TKRVImageEditor::CopySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || mode_ != TImageEditMode::Effect || imageEffectsSelected_.empty())
        return;
    const QByteArray payload = WriteRegionPayload(imageEffectsSelected_, PictureTag());
    // With nothing to write, the clipboard keeps its content.
    if (payload.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ImageEffectsMimeType), payload);
    // The clipboard takes ownership of data, so it is not deleted here.
    clipboard->setMimeData(data);
}

void TKRVImageEditor::PasteSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || mode_ != TImageEditMode::Effect)
        return;
    const QMimeData* data = clipboard->mimeData();
    const QString format = QString::fromLatin1(ImageEffectsMimeType);
    if (!data || !data->hasFormat(format))
        return;
    // Outside input: read whole, bounded, and cut to this picture; a payload
    // that does not read changes nothing.
    TKRVImageEffectList read;
    int32_t tag = 0;
    if (!ReadRegionPayload(data->data(format), BitmapSize(), read, tag) || read.empty())
        return;
    imageEffectsSelected_.clear();
    for (auto& e : read) {
        // The pointer is taken before the move, which leaves e null. The region itself stays at
        // its address, so the selection remains valid.
        imageEffectsSelected_.push_back(e.get());
        imageEffects_.push_back(std::move(e));
    }
    DisplaySelection();
    // In the same picture the copies would cover their originals exactly, so they are shifted by
    // 10 pixels; elsewhere they keep their place. MoveSelection works from the frame, which is why
    // DisplaySelection comes first.
    if (tag == PictureTag())
        MoveSelection(10, 10);
    UpdateImageEffects(true);
    Repaint();
    EditorChanged(this);
    RaisePictureChanged();
}
