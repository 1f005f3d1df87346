// What the undo log's records hold, kind by kind, and how a record is put
// back. Objects are named in records and found again by name among the
// canvas's components; every object snapshot carries its byte length, so
// one that cannot be applied is passed over and the rest still applies.
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/UndoRecordStream.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ObjectSnapshot.h"
#include "model/KRVCanvas.h"
#include "model/KRVGroup.h"
#include "model/KRVObject.h"

#include <QBuffer>
#include <QStringList>
#include <functional>
#include <unordered_set>

namespace {

using TObjects = std::vector<TKRVObject*>;

// The property groups each kind's snapshots hold.
TKRVWriteProperties SnapshotGroups(TUndoStepType kind)
{
    // Applying a snapshot is not told the groups, so what is left out here stays as it is in the
    // object: undoing a move does not bring back older text. Adding, deleting, flipping and
    // uChanged take the default, as an object made again has nothing else to get its properties
    // from.
    switch (kind) {
    case uMove:
        return pPosition | pShadow;
    case uEdited:
        return pPosition | pData;
    case uCanvasSized:
    case uGroup:
        return pPosition;
    case uUngroup:
        return pPosition | pMeta;
    case uStrokeChanged:
        return pStroke | pData;
    case uShadowChanged:
        return pShadow;
    case uDataChanged:
        return pData;
    case uMetaChanged:
        return pMeta;
    default:
        return pAll;
    }
}

// The walk starts at the parent, so an object in the set is not its own ancestor. Parents that are
// not document objects are looked at too. o must not be null.
bool HasAncestorIn(const TKRVObject* o, const std::unordered_set<const TFmxObject*>& set)
{
    for (const TFmxObject* p = o->Parent(); p; p = p->Parent())
        if (set.count(p))
            return true;
    return false;
}

// The objects of the list that lie inside no other listed object, each
// followed by every document object inside it, depth first in child order;
// each object once.
TObjects Expanded(const TObjects& list)
{
    // For a list of c and g, where group g holds a and c, the result is g, a, c: c is skipped as
    // listed on its own because g brings it along. Nulls in the list are dropped. A parent comes
    // before its members, so applying the record can make it before them.
    const std::unordered_set<const TFmxObject*> listed(list.begin(), list.end());
    std::unordered_set<const TFmxObject*> seen;
    TObjects out;
    std::function<void(TKRVObject*)> add = [&](TKRVObject* o) {
        if (!seen.insert(o).second)
            return;
        out.push_back(o);
        for (TFmxObject* c : o->Children())
            if (auto* child = dynamic_cast<TKRVObject*>(c))
                add(child);
    };
    for (TKRVObject* o : list)
        if (o && !HasAncestorIn(o, listed))
            add(o);
    return out;
}

// Keeps the order and adds no members, unlike Expanded; for kinds whose record holds just the
// objects that were listed.
TObjects WithoutNull(const TObjects& list)
{
    TObjects out;
    for (TKRVObject* o : list)
        if (o)
            out.push_back(o);
    return out;
}

// The objects that lie inside no other object of the list.
TObjects TopLevel(const TObjects& list)
{
    // Used for the selection after applying, so that a group is not selected together with its own
    // members. The list must hold no null.
    const std::unordered_set<const TFmxObject*> set(list.begin(), list.end());
    TObjects out;
    for (TKRVObject* o : list)
        if (!HasAncestorIn(o, set))
            out.push_back(o);
    return out;
}

// The object's snapshot as a byte block of the record, written straight
// into the record: its length is filled in once the snapshot is there.
void WriteSnapshot(TUndoRecordWriter& w, TKRVObject* o, TKRVWriteProperties groups)
{
    // An offset and not a pointer, because the bytes may move in memory while the snapshot is
    // appended. ApplyRecord reads the result as an ordinary block.
    const qsizetype at = w.Reserve();
    AppendObjectSnapshot(w.Bytes(), o, groups);
    w.PatchLength(at);
}

// A number outside 0 to last becomes the first value: with last equal to 4, both -1 and 5 give 0.
// This needs enumerators that run from 0 without gaps.
template <class E> E EnumFrom(int32_t v, E last)
{
    return v >= 0 && v <= int32_t(last) ? E(v) : E(0);
}

// The fields carry no tags and the stylesets no count, so ReadStyles has to read the same fields
// in the same order and widths. A field added here must be added there at the same place.
void WriteStyles(TUndoRecordWriter& w, const TKRVCanvas& canvas)
{
    const TKRVCanvasColorScheme& s = canvas.ColorScheme();
    w.Int(int32_t(canvas.BackgroundColor()));
    w.Int(int32_t(s.BackgroundColor));
    for (const TKRVCanvasStyleset& set : s.Stylesets) {
        w.Int(int32_t(set.FillColor));
        w.Int(int32_t(set.Kind));
        w.Int(int32_t(set.Color));
        w.Double(set.Thickness);
        w.Int(int32_t(set.Dash));
    }
    w.Str(s.BodyFont);
    w.Str(s.HeadingFont);
    w.Int(s.BodySize);
    w.Int(s.HeadingSize);
    // All 64 bits: -1 ("not set") stays apart from opaque white.
    w.Int64(s.BodyColor);
    w.Int64(s.HeadingColor);
    w.Int(s.BodyWeight);
    w.Int(s.HeadingWeight);
    w.Int(s.BodyUppercase ? 1 : 0);
    w.Int(s.HeadingUppercase ? 1 : 0);
}

void ReadStyles(TUndoRecordReader& r, TKRVCanvas& canvas)
{
    // Read whole before anything changes.
    TKRVCanvasColorScheme s = canvas.ColorScheme();
    // The canvas's own background colour, which is kept apart from the scheme's on the next line.
    // The scheme starts as a copy of the present one, so anything the record does not hold keeps
    // its value.
    const auto background = TAlphaColor(r.Int());
    s.BackgroundColor = TAlphaColor(r.Int());
    for (TKRVCanvasStyleset& set : s.Stylesets) {
        set.FillColor = TAlphaColor(r.Int());
        set.Kind = EnumFrom(r.Int(), TBrushKind::Bitmap);
        set.Color = TAlphaColor(r.Int());
        set.Thickness = float(r.Double());
        set.Dash = EnumFrom(r.Int(), TStrokeDash::Custom);
    }
    s.BodyFont = r.Str();
    s.HeadingFont = r.Str();
    s.BodySize = r.Int();
    s.HeadingSize = r.Int();
    s.BodyColor = r.Int64();
    s.HeadingColor = r.Int64();
    s.BodyWeight = r.Int();
    s.HeadingWeight = r.Int();
    s.BodyUppercase = r.Int() == 1;
    s.HeadingUppercase = r.Int() == 1;
    canvas.SetBackgroundColor(background);
    canvas.ColorScheme() = s;
}

} // namespace

// The layout depends on before for adding and deleting, and must match what ApplyRecord expects
// for its isUndo: a record built with before true is the one an undo reads, the other one serves
// redo. Without a document it throws, so no half record comes back.
QByteArray TKRVUndoStack::BuildRecord(TUndoStepType kind, const std::vector<TKRVObject*>& objects,
                                      bool before) const
{
    TKRVCanvas* canvas = Canvas();
    if (!canvas)
        throw EUndoRecordError("The undo log has no document");
    TUndoRecordWriter w;
    // The header of a record: the group, which ApplyRecord skips, and the kind, which decides how
    // the rest is read.
    w.Int(groupId_);
    w.Int(int32_t(kind));
    const TKRVWriteProperties groups = SnapshotGroups(kind);
    // The count, then for an entry its name and, where asked for, its class and snapshot. Nothing
    // in the record says which of them are there; the reader knows it from the kind and the
    // direction.
    auto entries = [&](const TObjects& list, bool withClass, bool withSnapshot) {
        w.Int(int32_t(list.size()));
        for (TKRVObject* o : list) {
            w.Str(o->Name());
            if (withClass)
                w.Str(o->ClassName());
            if (withSnapshot)
                WriteSnapshot(w, o, groups);
        }
    };
    switch (kind) {
    case uSelect:
    case uPictureChanged:
        break;
    case uMove:
    case uEdited:
    case uStrokeChanged:
    case uShadowChanged:
    case uDataChanged:
    case uMetaChanged:
        entries(WithoutNull(objects), false, true);
        break;
    case uChanged:
        // A change of a group reaches the objects inside it (the format
        // painter paints every member), so their snapshots go along.
    case uFlipped:
        entries(Expanded(objects), false, true);
        break;
    case uAdd:
        // Before an add the objects are not there yet, so the names are enough for undo to free
        // them; the record after it holds class and snapshot for redo to make them again. Deleting
        // is the mirror image.
        entries(Expanded(objects), !before, !before);
        break;
    case uDelete:
        entries(Expanded(objects), before, before);
        break;
    case uGroup:
    case uUngroup: {
        // The class tells the groups that applying the record makes again.
        // In tree order, so that the snapshots applied one after another
        // give each object its place in the stacking order back.
        TObjects ordered = WithoutNull(objects);
        SortInTreeOrder(ordered);
        entries(Expanded(ordered), true, true);
        break;
    }
    case uCanvasSized:
        // The size stands ahead of the objects because ApplyRecord sets it before it applies their
        // snapshots.
        w.Double(canvas->Width());
        w.Double(canvas->Height());
        entries(WithoutNull(objects), false, true);
        break;
    case uCanvasBackground:
        w.Int(int32_t(canvas->BackgroundColor()));
        w.Int(int32_t(canvas->BackgroundMode()));
        w.Double(canvas->BackgroundSize());
        w.Int(canvas->BackgroundDistance());
        w.Double(canvas->BackgroundOpacity());
        break;
    case uCanvasBackgroundImage:
        // The picture's bytes themselves go into the record, so undo needs no file, and the record
        // grows with the picture.
        w.Str(canvas->BackgroundImageName());
        w.Block(canvas->BackgroundImageData());
        break;
    case uCanvasBackgroundAudio:
        w.Str(canvas->BackgroundAudioName());
        w.Block(canvas->BackgroundAudioData());
        w.Int(canvas->BackgroundAudioVolume());
        w.Int(int32_t(canvas->BackgroundAudioStart()));
        w.Int(canvas->BackgroundAudioLoop() ? 1 : 0);
        break;
    case uCanvasStyles:
        WriteStyles(w, *canvas);
        break;
    // Both names are written, so the same layout serves undo and redo. It relies on OldName still
    // holding the name from before the change.
    case uNameChanged: {
        const TObjects list = WithoutNull(objects);
        w.Int(int32_t(list.size()));
        for (TKRVObject* o : list) {
            w.Str(o->OldName());
            w.Str(o->Name());
        }
        break;
    }
    case uAllObjects: {
        QByteArray document;
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        TKRVWriter writer(canvas);
        writer.SetDoInternalExport(false);
        writer.SetWritePreviews(false);
        // A failed save throws, so that no broken document is put in the record as if it could be
        // restored.
        if (!writer.SaveToStream(buffer))
            throw EUndoRecordError(writer.ErrorString().toStdString());
        w.Block(document);
        // The names of the selected objects go along because loading the document makes new
        // objects, and pointers to the old ones would be worthless.
        const TObjects selected = selector_ ? selector_->Objects() : TObjects{};
        w.Int(int32_t(selected.size()));
        for (TKRVObject* o : selected)
            w.Str(o->Name());
        break;
    }
    }
    // The bytes are moved out of the local writer instead of copied, which matters for a record
    // with a whole document; w must not be used after this.
    return std::move(w.Bytes());
}

// Applies a record in one pass: the switch reads it and changes the document, collecting the
// objects to select in restored and the failures in problems. Errors inside the switch end in the
// catch, so the part below it still runs and the selection released here is set again.
void TKRVUndoStack::ApplyRecord(const TRecord& record, bool isUndo)
{
    TKRVCanvas* canvas = Canvas();
    if (!canvas || !selector_)
        return;
    // The selection lets go of every object before any is freed.
    const TObjects previous = selector_->Objects();
    selector_->ReleaseObjects();

    // Stays uSelect until the header has been read, so a record that cannot be read sends no
    // change actions at the end.
    TUndoStepType kind = uSelect;
    TObjects restored;
    bool topLevelOnly = false;
    // A group to be measured again once the record has been applied. It is the first one found,
    // and freeObject clears it when that group goes.
    TKRVGroup* resizeGroup = nullptr;
    QStringList problems;

    auto find = [canvas](const QString& name) -> TKRVObject* {
        auto* o = name.isEmpty() ? nullptr : dynamic_cast<TKRVObject*>(canvas->FindComponent(name));
        if (o && o->IsReleased()) {
            // Out of the document and freed after this event (an ungrouped
            // group): it gives its name up to the object made again.
            o->SetName(QString());
            return nullptr;
        }
        return o;
    };
    // Errors are caught for the single object, so one bad snapshot does not stop the others. The
    // snapshot is taken by value because QBuffer wants a byte array it may change.
    auto applySnapshot = [&](TKRVObject* o, QByteArray snapshot) {
        QBuffer buffer(&snapshot);
        buffer.open(QIODevice::ReadOnly);
        try {
            ReadObjectSnapshot(buffer, o);
        } catch (const std::exception& e) {
            problems << QStringLiteral("%1: %2").arg(o->Name(), QString::fromUtf8(e.what()));
        }
    };
    // The parent is read before the delete, as it has to be repainted without the object
    // afterwards.
    auto freeObject = [&](TKRVObject* o) {
        TFmxObject* parent = o->Parent();
        if (o == resizeGroup)
            resizeGroup = nullptr;
        delete o;
        if (auto* p = dynamic_cast<TKRVObject*>(parent))
            p->Repaint();
    };
    auto create = [&](const QString& name, const QString& className) -> TKRVObject* {
        TKRVObject* o = TKRVObject::CreateObjectFromClassname(className, canvas);
        if (!o) {
            problems << UndoText(UndoNotCreatedText).arg(className);
            return nullptr;
        }
        // An object whose name is refused is deleted again, since later records could not find it
        // by that name.
        try {
            o->SetName(name);
        } catch (const std::exception& e) {
            delete o;
            problems << QString::fromUtf8(e.what());
            return nullptr;
        }
        return o;
    };

    try {
        // A short read is refused here, before any of it is taken for a record.
        const QByteArray bytes = store_->ReadAt(record.offset, record.length);
        if (bytes.size() != record.length)
            throw EUndoRecordError("The undo file could not be read");
        TUndoRecordReader r(bytes);
        r.Int(); // the group
        const int32_t k = r.Int();
        // Tested before the cast, so the switch sees known kinds only; uAllObjects has to stay the
        // last one for this.
        if (k < 0 || k > int32_t(uAllObjects))
            throw EUndoRecordError("Unknown kind of undo record");
        kind = TUndoStepType(k);
        switch (kind) {
        case uSelect:
        case uPictureChanged:
            break;
        case uMove:
        case uFlipped:
        case uEdited:
        case uChanged:
        case uStrokeChanged:
        case uShadowChanged:
        case uDataChanged:
        case uMetaChanged: {
            // Data and meta changes leave the group's size alone; for the other kinds the first
            // object found in a group has that group measured again. Flips and uChanged were
            // written with the members of groups, so just their outermost objects are selected.
            const bool groupOfFirst = kind != uDataChanged && kind != uMetaChanged;
            topLevelOnly = kind == uFlipped || kind == uChanged;
            for (int32_t n = r.Count(8); n > 0; --n) {
                const QString name = r.Str();
                const QByteArray snapshot = r.Block();
                if (TKRVObject* o = find(name)) {
                    applySnapshot(o, snapshot);
                    restored.push_back(o);
                    if (groupOfFirst && !resizeGroup)
                        resizeGroup = dynamic_cast<TKRVGroup*>(canvas->FindObjectGroup(o));
                }
            }
            break;
        }
        case uAdd:
        case uDelete: {
            // Undo of an add and redo of a delete free; the others make again.
            const bool makes = (kind == uAdd) != isUndo;
            // (kind == uAdd) != isUndo gives true for redo of an add and undo of a delete, false
            // for the other two. The loop then reads entries of three fields or of the name alone,
            // as BuildRecord wrote them.
            for (int32_t n = r.Count(4); n > 0; --n) {
                const QString name = r.Str();
                if (!makes) {
                    // A member that went with its parent earlier in the loop is no longer found
                    // and is passed over.
                    if (TKRVObject* o = find(name))
                        freeObject(o);
                    continue;
                }
                const QString className = r.Str();
                const QByteArray snapshot = r.Block();
                // An object that is still there under this name is reused and just gets the
                // snapshot; a second one could not take the name.
                TKRVObject* o = find(name);
                if (!o)
                    o = create(name, className);
                if (!o)
                    continue;
                applySnapshot(o, snapshot);
                // Frames are restored but not selected.
                if (!o->IsFrame())
                    restored.push_back(o);
            }
            topLevelOnly = true;
            break;
        }
        case uGroup:
        case uUngroup: {
            // Grouping undone and ungrouping redone empty their groups, which
            // go; the other two directions make the groups again.
            const bool makesGroups = (kind == uGroup) != isUndo;
            std::vector<TKRVGroup*> emptied;
            TObjects entries;
            std::vector<QByteArray> snapshots;
            for (int32_t n = r.Count(12); n > 0; --n) {
                const QString name = r.Str();
                const QString className = r.Str();
                const QByteArray snapshot = r.Block();
                TKRVObject* o = find(name);
                // Nothing but a missing group is made again here; any other object that is not
                // found is passed over, as grouping neither makes nor frees it.
                if (!o && makesGroups && className.compare(QLatin1String("TKRVGroup"), Qt::CaseInsensitive) == 0)
                    o = create(name, className);
                if (!o)
                    continue;
                // The parent has to be noted before the snapshot is applied, as that may take the
                // object out of the group. A group is noted once, however many members it had.
                if (auto* g = dynamic_cast<TKRVGroup*>(o->Parent()); g && !makesGroups)
                    if (std::find(emptied.begin(), emptied.end(), g) == emptied.end())
                        emptied.push_back(g);
                applySnapshot(o, snapshot);
                // Both lists grow together, so entries[i] and snapshots[i] belong to the same
                // object in the second pass below.
                entries.push_back(o);
                snapshots.push_back(snapshot);
            }
            restored = entries;
            topLevelOnly = true;
            // A group that stands in the record itself must stay. If group h was grouped with a
            // into g, undoing it notes g as the parent of h and h as the parent of its own
            // members; h is in the record and is kept, g is not and goes.
            const std::unordered_set<const TFmxObject*> kept(entries.begin(), entries.end());
            bool freed = false;
            for (TKRVGroup* g : emptied) {
                if (kept.count(g))
                    continue;
                // Children that are not document objects do not count. A group that still holds an
                // object is kept and measured again instead.
                bool empty = true;
                for (TFmxObject* c : g->Children())
                    empty = empty && !dynamic_cast<TKRVObject*>(c);
                if (empty) {
                    freeObject(g);
                    freed = true;
                } else if (!resizeGroup) {
                    resizeGroup = g;
                }
            }
            // The emptied groups held places in the stacking order while the
            // members came out; with them gone, the members are put back in
            // tree order once more, which gives each its old place exactly.
            if (freed) {
                // The second pass would report the same failures again, so whatever it adds to the
                // list is taken off.
                const qsizetype reported = problems.size();
                // The pointers still hold: the groups freed above were not among the entries and
                // had no objects left in them.
                for (size_t i = 0; i < entries.size(); ++i)
                    applySnapshot(entries[i], snapshots[i]);
                while (problems.size() > reported)
                    problems.removeLast();
            }
            break;
        }
        case uCanvasSized: {
            const double width = r.Double();
            const double height = r.Double();
            // The old size is taken before SetSize, for the handler below. The snapshots follow
            // the new size, so they have the last word on where the objects lie.
            const QRectF oldRect(0, 0, canvas->Width(), canvas->Height());
            canvas->SetSize(float(width), float(height));
            for (int32_t n = r.Count(8); n > 0; --n) {
                const QString name = r.Str();
                const QByteArray snapshot = r.Block();
                if (TKRVObject* o = find(name))
                    applySnapshot(o, snapshot);
            }
            // The selection stays as it was.
            restored = previous;
            if (canvas->OnCanvasAutosize)
                canvas->OnCanvasAutosize(canvas, oldRect, QRectF(0, 0, canvas->Width(), canvas->Height()));
            break;
        }
        case uCanvasBackground: {
            // The five values are read before the first setter runs, so an error while reading
            // leaves the background as it was.
            const auto color = TAlphaColor(r.Int());
            const auto mode = EnumFrom(r.Int(), TKRVCanvas::TBackgroundMode::Tile);
            const double size = r.Double();
            const int32_t distance = r.Int();
            const double opacity = r.Double();
            canvas->SetBackgroundColor(color);
            canvas->SetBackgroundMode(mode);
            canvas->SetBackgroundSize(float(size));
            canvas->SetBackgroundDistance(distance);
            canvas->SetBackgroundOpacity(float(opacity));
            selector_->DoSelectionAction(saBackgroundRestored, QPoint(0, 0));
            break;
        }
        case uCanvasBackgroundImage: {
            const QString name = r.Str();
            const QByteArray data = r.Block();
            // The registration goes by the address of the canvas's data, which is the same for the
            // old and the new picture. The old entry has to go before the bytes are replaced, and
            // the new one follows once they are in place.
            if (!canvas->BackgroundImageName().isEmpty())
                canvas->UnregisterImage(&canvas->BackgroundImageData());
            canvas->BackgroundImageData() = data;
            canvas->SetBackgroundImageName(name);
            canvas->SetTileBackgroundImage(nullptr);
            // With no name, or bytes that do not load, the picture becomes 0 by 0 so the previous
            // one is not shown on. The name and the bytes are kept even when loading fails.
            if (name.isEmpty() || !canvas->BackgroundImage().LoadFromStream(data)) {
                canvas->BackgroundImage().SetSize(0, 0);
            }
            if (!name.isEmpty())
                canvas->RegisterImage(&canvas->BackgroundImageData(), name);
            selector_->DoSelectionAction(saBackgroundRestored, QPoint(0, 0));
            break;
        }
        case uCanvasBackgroundAudio: {
            const QString name = r.Str();
            const QByteArray data = r.Block();
            const int32_t volume = r.Int();
            const auto start = EnumFrom(r.Int(), TKRVCanvas::TBackgroundAudioPlay::AutoplayOnly);
            const bool loop = r.Int() == 1;
            // The same order as for the picture, with the same registration calls: the old entry
            // out, the bytes replaced, the new entry in.
            if (!canvas->BackgroundAudioName().isEmpty())
                canvas->UnregisterImage(&canvas->BackgroundAudioData());
            canvas->BackgroundAudioData() = data;
            canvas->SetBackgroundAudioName(name);
            if (!name.isEmpty())
                canvas->RegisterImage(&canvas->BackgroundAudioData(), name);
            canvas->SetBackgroundAudioVolume(volume);
            canvas->SetBackgroundAudioStart(start);
            canvas->SetBackgroundAudioLoop(loop);
            break;
        }
        case uCanvasStyles:
            ReadStyles(r, *canvas);
            selector_->DoSelectionAction(saStylesRestored, QPoint(0, 0));
            break;
        case uNameChanged:
            for (int32_t n = r.Count(8); n > 0; --n) {
                const QString previousName = r.Str();
                const QString name = r.Str();
                // For a record of Box1 and Box2, undo looks for Box2 and names it Box1; redo looks
                // for Box1 and names it Box2.
                const QString& from = isUndo ? name : previousName;
                const QString& to = isUndo ? previousName : name;
                if (TKRVObject* o = find(from)) {
                    // Set before the renaming, so that OldName and Name again form the pair
                    // BuildRecord writes.
                    o->SetOldName(o->Name());
                    // Links and triggers follow the name back and forth.
                    if (!canvas->RenameObject(o, to, true))
                        problems << QStringLiteral("%1 -> %2").arg(from, to);
                    restored.push_back(o);
                }
            }
            break;
        case uAllObjects: {
            const QByteArray document = r.Block();
            // The names are read before loading, but looked up after it, when the objects of the
            // loaded document exist.
            QStringList names;
            for (int32_t n = r.Count(4); n > 0; --n)
                names << r.Str();
            {
                // A document that cannot be read must not cost the one shown.
                TKRVCanvas trial;
                QByteArray copy = document;
                QBuffer buffer(&copy);
                buffer.open(QIODevice::ReadOnly);
                TKRVReader reader(&trial);
                if (!reader.LoadFromStream(buffer))
                    throw EUndoRecordError(reader.ErrorString().toStdString());
            }
            QByteArray copy = document;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            TKRVReader reader(canvas);
            if (!reader.LoadFromStream(buffer))
                throw EUndoRecordError(reader.ErrorString().toStdString());
            for (const QString& name : names)
                if (TKRVObject* o = find(name))
                    restored.push_back(o);
            break;
        }
        }
    } catch (const std::exception& e) {
        // What was applied before the error stays applied, and the objects restored so far are
        // still selected.
        problems << QString::fromUtf8(e.what());
    }

    // Always: the restored objects become the selection.
    selector_->SetRestoredObjects(topLevelOnly ? TopLevel(restored) : restored);
    if (kind != uCanvasBackgroundAudio && kind != uSelect && kind != uPictureChanged) {
        // The frame of the first selected object has its animations put in order again before the
        // change is announced.
        if (!selector_->Objects().empty())
            if (TKRVObject* frame = selector_->Objects().front()->GetParentFrame())
                frame->ReorderFrameAnimations(nullptr);
        selector_->DoSelectionAction(saObjectsChanged, QPoint(0, 0));
        selector_->DoSelectionAction(saDrawingChanged, QPoint(0, 0));
    }
    // Left until here because the size depends on where the members ended up, and done before the
    // selection is drawn around them.
    if (resizeGroup)
        resizeGroup->UpdateSize();
    selector_->DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    canvas->Repaint();
    // The problems are reported together in one message, after the document and the selection have
    // reached their final state.
    if (!problems.isEmpty())
        Report(UndoText(UndoApplyFailedText).arg(problems.join(QLatin1Char('\n'))));
}
