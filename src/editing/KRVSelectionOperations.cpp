// The selection's structure operations: flipping, grouping and ungrouping,
// restacking, deleting and making a picture's crop permanent. Each writes
// its undo step (before- and after-record around the change) and reports
// through the selection's events.
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"

#include "model/KRVCanvas.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/PictureHelpers.h"
#include "model/ValueHelpers.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace {

// Runs f when the scope ends, also when an exception leaves it: the
// operations write their after-record and refresh the display in any case.
// While an exception is on its way out, a second one from f is dropped so
// that the first one leaves the operation.
template <class F> class TFinally {
public:
    explicit TFinally(F f) : f_(std::move(f)), exceptions_(std::uncaught_exceptions()) {}
    ~TFinally() noexcept(false)
    {
        if (std::uncaught_exceptions() == exceptions_) {
            f_();
            return;
        }
        try {
            f_();
        } catch (...) {
        }
    }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F f_;
    int exceptions_;
};

std::vector<TKRVObject*> DocumentChildren(const TFmxObject* parent)
{
    std::vector<TKRVObject*> list;
    if (parent)
        for (TFmxObject* c : parent->Children())
            if (auto* o = dynamic_cast<TKRVObject*>(c))
                list.push_back(o);
    return list;
}

// The next (or previous) sibling that is a document object; null when none.
TKRVObject* NextDocumentSibling(const TKRVObject* obj, int direction)
{
    const TFmxObject* parent = obj->Parent();
    if (!parent)
        return nullptr;
    const auto& children = parent->Children();
    for (int i = obj->Index() + direction; i >= 0 && i < int(children.size()); i += direction)
        if (auto* o = dynamic_cast<TKRVObject*>(children[size_t(i)]))
            return o;
    return nullptr;
}

// Judged in the parent of the first selected object: False when one of the
// top objects already is its last (direction 1) or first (-1) document object.
bool CanRestack(const std::vector<TKRVObject*>& objects, const std::vector<TKRVObject*>& top, int direction)
{
    if (objects.empty())
        return false;
    const std::vector<TKRVObject*> siblings = DocumentChildren(objects.front()->Parent());
    if (siblings.empty())
        return false;
    const TKRVObject* end = direction > 0 ? siblings.back() : siblings.front();
    return std::find(top.begin(), top.end(), end) == top.end();
}

} // namespace

void TKRVSelection::SetObjectList(std::vector<TKRVObject*> objects)
{
    objects_ = std::move(objects);
    objectSet_.clear();
    objectSet_.insert(objects_.begin(), objects_.end());
    selectedObjects_.clear();
}

// ---------------------------------------------------------------- queries

bool TKRVSelection::CanGroup() const
{
    return objects_.size() >= 2 && !selectionIncludesFrame_;
}

bool TKRVSelection::CanUngroup() const
{
    return std::any_of(objects_.begin(), objects_.end(),
                       [](const TKRVObject* o) { return dynamic_cast<const TKRVGroup*>(o) != nullptr; });
}

bool TKRVSelection::CanMoveForwards() const
{
    return CanRestack(objects_, TopLevelObjects(), 1);
}

bool TKRVSelection::CanMoveBackwards() const
{
    return CanRestack(objects_, TopLevelObjects(), -1);
}

// ---------------------------------------------------------------- flipping

void TKRVSelection::FlipSelection(bool horz, bool vert)
{
    WriteUndo(uFlipped, objects_, true, false);
    const TFinally done([this] {
        WriteUndo(uFlipped, objects_, false, false);
        DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
        if (Base())
            Base()->DoCalcSize();
    });
    const bool several = selectionType_ == TSelectionType::MultipleSameAnchestor
        || selectionType_ == TSelectionType::Multiple;
    const std::vector<TKRVObject*> top = TopLevelObjects();
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        TKRVObject* o = *it;
        o->Flip(horz, vert, true);
        if (several) {
            // The object's centre mirrored inside the selection frame.
            QPointF c = AbsoluteToLocal(o->LocalToAbsolute(o->LocalRect().center()));
            if (horz)
                c.setX(Width() - c.x());
            if (vert)
                c.setY(Height() - c.y());
            c = o->ParentControl()->AbsoluteToLocal(LocalToAbsolute(c));
            o->SetPosition(QPointF(c.x() - o->Width() / 2 * o->Scale().x(), c.y() - o->Height() / 2 * o->Scale().y()));
        }
        o->Repaint();
    }
}

// ---------------------------------------------------------------- groups

void TKRVSelection::GroupSelection()
{
    GroupSelectionAs(QString());
}

void TKRVSelection::GroupSelectionAs(const QString& groupName)
{
    if (objects_.size() < 2 || !Base())
        return;
    WriteUndo(uGroup, objects_, true, false);
    const TFinally done([this] {
        UpdateSelectionState();
        UpdateSelectionType();
        DoSelectionAction(saObjectsChanged, QPoint(0, 0));
        WriteUndo(uGroup, objects_, false, false);
        DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    });
    std::vector<TKRVObject*> list = objects_;
    Base()->GroupObjects(list);
    SetObjectList(list);
    if (!groupName.isEmpty() && objects_.size() == 1 && dynamic_cast<TKRVGroup*>(objects_.front()))
        Base()->RenameObject(objects_.front(), groupName, false);
}

void TKRVSelection::UngroupSelection(bool recursive)
{
    if (!Base())
        return;
    WriteUndo(uUngroup, objects_, true, false);
    const TFinally done([this] {
        SortInTreeOrder(objects_);
        UpdateSelectionType();
        UpdateSelectionState();
        DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
        WriteUndo(uUngroup, objects_, false, false);
    });
    std::vector<TKRVObject*> list = objects_;
    Base()->UngroupObjects(list, recursive);
    SetObjectList(list);
}

// ---------------------------------------------------------------- stacking

void TKRVSelection::MoveForwards(bool toTop)
{
    if (CanMoveForwards())
        Restack(1, toTop);
}

void TKRVSelection::MoveBackwards(bool toBottom)
{
    if (CanMoveBackwards())
        Restack(-1, toBottom);
}

void TKRVSelection::Restack(int direction, bool toEnd)
{
    WriteUndo(uMove, objects_, true, false);
    const TFinally done([this] {
        WriteUndo(uMove, objects_, false, false);
        if (Base() && !Base()->IsUpdating())
            Base()->Repaint();
        DoSelectionAction(saDrawingChanged, QPoint(0, 0));
        DoSelectionAction(saObjectsChanged, QPoint(0, 0));
        RaiseSelectionChanged(TKRVSelectionChangedScope::selMoved);
    });
    // The objects keep their order among themselves: the one that moves
    // towards the end first is the one nearest to it.
    std::vector<TKRVObject*> top = TopLevelObjects();
    if (direction > 0 ? !toEnd : toEnd)
        std::reverse(top.begin(), top.end());
    for (TKRVObject* o : top) {
        if (toEnd) {
            if (direction > 0)
                o->BringToFront();
            else
                o->SendToBack();
        } else if (TKRVObject* next = NextDocumentSibling(o, direction)) {
            // Past the next document object: nodes that are no objects
            // (effects) change nothing on screen.
            o->SetIndex(next->Index());
        }
    }
}

// ---------------------------------------------------------------- deleting

void TKRVSelection::DeleteSelection()
{
    if (IsEditing())
        EndEdit(false);
    if (objects_.empty() || !Base())
        return;
    TKRVCanvas* canvas = Base();
    const std::vector<TKRVObject*> doomed = objects_;
    auto* group = dynamic_cast<TKRVGroup*>(canvas->FindObjectGroup(doomed.front()));
    // At least two of the group's objects stay: they are grouped again.
    const bool regroup = group && doomed.size() + 1 < DocumentChildren(group).size();
    QString groupName;
    std::optional<TUndoGroupGuard> undoGroup;
    if (group) {
        undoGroup.emplace(UndoStack(), regroup ? 3 : 2);
        SetObjectList({group});
        UpdateSelectionType();
        UpdateSelectionState();
        groupName = group->Name();
        UngroupSelection(false);
        // The released group keeps its name until it is freed: it takes
        // another so that the regrouped objects can have this one.
        canvas->RenameObject(group, canvas->FindUniqueName(groupName), false);
    }

    // Other groups that lose children fit their bounds again afterwards,
    // unless they go themselves.
    std::vector<TKRVGroup*> shrunk;
    for (TKRVObject* o : doomed)
        if (auto* g = dynamic_cast<TKRVGroup*>(canvas->FindObjectGroup(o));
            g && std::find(shrunk.begin(), shrunk.end(), g) == shrunk.end())
            shrunk.push_back(g);
    std::erase_if(shrunk, [&](TKRVGroup* g) {
        return std::any_of(doomed.begin(), doomed.end(), [g](const TKRVObject* o) { return o->Contains(g); });
    });
    // Such a group with its objects: recorded whole before the deletion, so
    // that undoing the deletion finds the group's old frame and the objects
    // that come back their old places in it.
    auto withChildren = [&shrunk] {
        std::vector<TKRVObject*> list;
        for (TKRVGroup* g : shrunk) {
            list.push_back(g);
            const std::vector<TKRVObject*> children = DocumentChildren(g);
            list.insert(list.end(), children.begin(), children.end());
        }
        return list;
    };
    if (!shrunk.empty()) {
        if (!undoGroup)
            undoGroup.emplace(UndoStack(), 3);
        const std::vector<TKRVObject*> frames = withChildren();
        WriteUndo(uMove, frames, true, false);
        WriteUndo(uMove, frames, false, false);
    }
    WriteUndo(uDelete, doomed, true, false);

    bool slideDeleted = false;
    TKRVObject* animatedSlide = nullptr;
    selectedObjects_.clear();
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        TKRVObject* o = *it;
        if (auto* parent = dynamic_cast<TKRVBase*>(o->Parent()))
            parent->SetSelectedParent(false);
        slideDeleted = slideDeleted || o->IsFrame();
        if (!animatedSlide && !o->IsFrame() && o->GetAnimationItem())
            animatedSlide = o->GetParentFrame();
        if (animatedSlide && o->Contains(animatedSlide))
            animatedSlide = nullptr;
        std::erase(objects_, o);
        objectSet_.erase(o);
        delete o;
    }

    if (group && regroup) {
        UpdateSelectionState();
        GroupSelectionAs(groupName);
        UpdateSelectionState();
    }
    if (!shrunk.empty()) {
        const std::vector<TKRVObject*> frames = withChildren();
        WriteUndo(uMove, frames, true, false);
        for (TKRVGroup* g : shrunk)
            g->UpdateSize();
        WriteUndo(uMove, frames, false, false);
    }
    undoGroup.reset();

    ClearSelection(true);
    if (animatedSlide)
        animatedSlide->ReorderFrameAnimations(nullptr);
    if (!IsUpdating()) {
        DoSelectionAction(saObjectsChanged, QPoint(0, 0));
        if (slideDeleted)
            DoSelectionAction(saDrawingChanged, QPoint(0, 0));
        canvas->DoCalcSize();
        DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
        canvas->DoDrawingChanged(canvas);
        DoSelectionAction(saDrawingChanged, QPoint(1, 0));
    }
}

// ---------------------------------------------------------------- permanent crop

namespace {

// The extension of the format the stored picture's bytes are in, when a
// picture of that format can be written; empty otherwise.
QString WritableFormatOf(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    const QString format = QString::fromLatin1(QImageReader::imageFormat(&buffer)).toLower();
    if (format == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    if (format == QLatin1String("tiff"))
        return QStringLiteral("tif");
    return !format.isEmpty() && BitmapCodec::CanEncode(format) ? format : QString();
}

// name with the extension ext, unless it already has one that means the same format.
QString NameWithExtension(const QString& name, const QString& ext)
{
    const QString own = BitmapCodec::ExtensionOf(name);
    const bool sameFormat = own == ext || (ext == QLatin1String("jpg") && own == QLatin1String("jpeg"))
        || (ext == QLatin1String("tif") && own == QLatin1String("tiff"));
    if (name.contains(QLatin1Char('.')) && sameFormat)
        return name;
    const QString base = name.contains(QLatin1Char('.')) ? name.left(name.lastIndexOf(QLatin1Char('.'))) : name;
    return (base.isEmpty() ? QStringLiteral("picture") : base) + QLatin1Char('.') + ext;
}

// Cuts one picture for good; False (the picture as it was) when its
// cropped bitmap cannot be encoded or read back.
bool CropPermanently(TKRVImage& image, const TKRVCanvas* canvas)
{
    const QRectF crop = image.ImageCliprect();
    const TPathData clipShape = image.ImageClipShape();
    image.UpdateCliprect(true);
    QString ext = clipShape.IsEmpty() && image.ImageData() ? WritableFormatOf(*image.ImageData()) : QString();
    if (ext.isEmpty())
        ext = QStringLiteral("png");
    const QString name = NameWithExtension(image.ImageName(), ext);
    const int quality = canvas && canvas->Config().JPEGQuality >= 1 && canvas->Config().JPEGQuality <= 100
        ? canvas->Config().JPEGQuality
        : -1;
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    try {
        SaveBitmapToStream(image.Bitmap(), encoded, name, ext == QLatin1String("jpg") ? quality : -1);
    } catch (const EBitmapSavingFailed&) {
        image.RebuildBitmap();
        return false;
    }
    // Where the crop began, as the bitmap was cut (whole pixels inside the picture).
    const QRectF org = RectFFromLTRB(image.OrgBitmapRect());
    const int left = RectIsEmpty(crop) ? 0 : RoundEven(std::clamp(crop.left(), 0.0, org.width()));
    const int top = RectIsEmpty(crop) ? 0 : RoundEven(std::clamp(crop.top(), 0.0, org.height()));
    if (!image.LoadFromData(encoded.data(), name)) {
        image.RebuildBitmap();
        return false;
    }
    image.SetImageClipShape(nullptr);
    image.SetImageCliprect(QRectF());
    if (left != 0 || top != 0)
        for (auto& effect : image.ImageEffects())
            effect->EffectBounds.translate(-left, -top);
    return true;
}

} // namespace

void TKRVSelection::SelectionCropImagePermanent()
{
    if (IsEditing())
        EndEdit(true);
    WriteUndo(uChanged, objects_, true, false);
    const TFinally done([this] { WriteUndo(uChanged, objects_, false, false); });
    for (TKRVObject* o : objects_) {
        auto* image = dynamic_cast<TKRVImage*>(o);
        if (!image || (RectIsEmpty(image->ImageCliprect()) && image->ImageClipShape().IsEmpty()))
            continue;
        {
            image->BeginUpdate();
            const TFinally endUpdate([image] { image->EndUpdate(); });
            if (CropPermanently(*image, Base()))
                image->RebuildBitmap();
        }
        image->Changed(image);
    }
}
