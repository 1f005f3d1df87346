// Insert mode and the format painter of the selection layer.
//
// The object to insert and the painter's source share ObjectToInsert; both
// modes start by clearing the selection, so they never run together.
#include "editing/KRVSelection.h"

#include "model/KRVCanvas.h"
#include "model/KRVLine.h"
#include "model/KRVText.h"

#include <algorithm>

namespace {
// The smallest side of a placed object: a click or a tiny drag still gives
// something the user can see and grab.
constexpr float MinInsertSize = 30;
} // namespace

void TKRVSelection::StartInsert(TKRVObject* obj)
{
    ClearSelection(true);
    if (!obj)
        return;
    objectToInsert_ = obj;
    obj->SetVisible(false);
    insertOpacityPercent_ = RoundEven(obj->Opacity() * 100);
    isInserting_ = true;
}

void TKRVSelection::EndInsert(bool inserted)
{
    isInserting_ = false;
    TKRVObject* obj = objectToInsert_;
    objectToInsert_ = nullptr;
    const bool placed = inserted && obj;
    if (placed) {
        obj->SetVisible(true);
        obj->SetOpacity(float(insertOpacityPercent_) / 100.f);
        // A line keeps its own height: it is drawn along its middle.
        const bool line = dynamic_cast<TKRVLine*>(obj) != nullptr;
        if (obj->Width() < MinInsertSize || (obj->Height() < MinInsertSize && !line))
            obj->SetSize(std::max(obj->Width(), MinInsertSize),
                         line ? obj->Height() : std::max(obj->Height(), MinInsertSize));
        obj->UpdateEffects();
        BeginUpdate();
        ClearSelection(true);
        AddOrRemoveObject(obj, false);
        WriteUndo(uAdd, objects_, true, false);
        EndUpdate();
        DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
        if (dynamic_cast<TKRVText*>(obj))
            StartEdit(0, 0);
    } else {
        // The object never became part of the document: nothing records it.
        delete obj;
    }
    DoSelectionAction(saInsertEnded, placed ? QPoint(-1, 0) : QPoint(0, 0));
}

void TKRVSelection::StartFormatPaint(TKRVObject* source, bool multiple)
{
    objectToInsert_ = source;
    formatPainting_ = multiple ? 1 : 0;
    ClearSelection(true);
}

void TKRVSelection::EndFormatPaint()
{
    objectToInsert_ = nullptr;
    formatPainting_ = -1;
}

bool TKRVSelection::IsFormatPainting(bool sticky) const
{
    return sticky ? formatPainting_ == 1 : formatPainting_ >= 0;
}
