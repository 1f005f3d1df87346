/*
 * Moves objects between a view's canvas and the byte form used on the clipboard. Copying writes
 * the selection through TKRVWriter into memory. Pasting reads the bytes straight into the canvas,
 * moves the new objects into the first slide if there is one, readies them, and then selects them
 * so that the undo step can be written from the selection. Both directions need the view's
 * selector to be a TKRVSelection and otherwise give an empty result. Exceptions from writing and
 * reading end here.
 */
#include "shell/ClipboardObjects.h"

#include "editing/KRVSelection.h"
#include "editing/UndoStepType.h"
#include "editing/View.h"
#include "files/KRVWriter.h"
#include "model/AnimationItem.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "model/KRVStepCallout.h"

#include <QBuffer>
#include <exception>

QByteArray CopySelectedObjects(TfrmVIEW& view)
{
    auto* selection = dynamic_cast<TKRVSelection*>(view.Selector());
    if (!selection || selection->IsEmpty())
        return QByteArray();
    const std::vector<TKRVObject*> objects = selection->GetSelectedObjectsNoChildren();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A refused or failed write discards what the buffer already holds, so a partial container
    // does not reach the caller.
    try {
        TKRVWriter writer(view.CNV());
        if (!writer.SaveToStream(buffer, &objects))
            return QByteArray();
    } catch (const std::exception&) {
        return QByteArray();
    }
    return data;
}

void PreparePastedObject(TKRVObject* object, const TKRVReader::TNameConversionList& names)
{
    object->SetLocked(false);
    object->SetVisible(true);
    object->SetAlignParent(false);
    object->SetClipChildren(false);
    // Runs before the trigger loop, so that the loop deals with the animations that remain.
    object->ClearAnimationStack(ScopeBit(TAnimationScope::FrameIn) | ScopeBit(TAnimationScope::FrameOut));
    const TComponent* owner = object->Owner();
    for (TKRVAnimationItem* item : object->AnimationStack()) {
        if (item->Trigger.isEmpty() || item->Trigger == QLatin1String("*"))
            continue;
        // Stays empty when no pair matches, which clears the trigger. With the pair "Button1" to
        // "Button2", a trigger "button1" becomes "Button2"; the first matching pair wins.
        QString received;
        for (const auto& [stored, given] : names)
            if (stored.compare(item->Trigger, Qt::CaseInsensitive) == 0) {
                received = given;
                break;
            }
        // A slide of the data is named before the reader drops it: the
        // trigger must name an object that is there.
        if (!received.isEmpty() && owner && !owner->FindComponent(received))
            received.clear();
        item->Trigger = received;
    }
    for (TFmxObject* child : object->Children())
        if (auto* o = dynamic_cast<TKRVObject*>(child))
            PreparePastedObject(o, names);
}

std::vector<TKRVObject*> PasteObjects(TfrmVIEW& view, const QByteArray& data)
{
    auto* selection = dynamic_cast<TKRVSelection*>(view.Selector());
    TKRVCanvas* canvas = view.CNV();
    std::vector<TKRVObject*> pasted;
    if (!selection || data.isEmpty())
        return pasted;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // Slides of the data are dropped: a slide pasted into a slide would
    // nest slides.
    TKRVReader reader(canvas);
    reader.SetReadProps(TKRVReader::TReadProps(TKRVReader::Animations | TKRVReader::NoFrames));
    bool sameView = false;
    int64_t parentId = 0, objectId = 0;
    float parentScale = 1, parentRotation = 0;
    QPointF parentOffset;
    // The catch below swallows reading failures so that the matching EndUpdate is still reached
    // and the objects already read are finished like the others.
    canvas->BeginUpdate();
    try {
        reader.LoadFromStream(buffer, sameView, parentId, objectId, parentScale, parentRotation, parentOffset,
                              &pasted);
    } catch (const std::exception&) {
        // What was read before the failure stays and is pasted.
    }
    const std::vector<TKRVObject*>& frames = canvas->Frames();
    // Into the container they came from, copies sit 10 units further.
    const bool sameContainer = sameView
        && ((frames.empty() && parentId == RuntimeIdentity(canvas))
            || (!frames.empty() && parentId == RuntimeIdentity(frames.front())));
    // An object stored at (100, 50) lands at (110, 60) in its old container; elsewhere the offset
    // is null and the stored position stays.
    const QPointF offset = sameContainer ? QPointF(10, 10) : QPointF();
    // A loop of its own, run first: the numbering of step callouts below asks for sibling values,
    // so the pasted objects must already be in their final container.
    for (TKRVObject* o : pasted)
        if (!frames.empty() && !o->IsFrame())
            o->SetParent(frames.front());
    for (TKRVObject* o : pasted) {
        // The name list belongs to the reader and is filled while loading, so the reader has to
        // outlive this loop.
        PreparePastedObject(o, reader.ObjectNameConversionList());
        if (auto* step = dynamic_cast<TKRVStepCallout*>(o))
            step->SetValue(step->GetHightestSiblingValue() + 1);
        if (!offset.isNull())
            o->SetPosition(o->Position() + offset);
    }
    canvas->EndUpdate();
    canvas->Repaint();
    // With nothing pasted, the user's selection, the undo history and the changed mark stay as
    // they were.
    if (pasted.empty())
        return pasted;

    selection->BeginUpdate();
    selection->ClearSelection(true);
    for (TKRVObject* o : pasted)
        selection->AddOrRemoveObject(o, false);
    if (auto* parent = dynamic_cast<TKRVBase*>(pasted.front()->Parent()))
        selection->SelectParent(parent);
    selection->EndUpdate();
    // The step is written from the selection's objects, so it has to follow the selecting above;
    // written earlier, it would record the previous selection.
    selection->WriteUndo(uAdd, selection->Objects(), true, false);
    view.SetAnyChanges(true);
    return pasted;
}
