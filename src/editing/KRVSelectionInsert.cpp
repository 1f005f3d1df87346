// Insert mode and the format painter of the selection layer.
//
// The object to insert and the painter's source share ObjectToInsert; both
// modes start by clearing the selection, so they never run together.
#include "editing/KRVSelection.h"

#include "model/KRVCurvedText.h"
#include "model/KRVCanvas.h"
#include "model/KRVLine.h"
#include "model/KRVText.h"

#include <algorithm>

namespace {
// The smallest side of a placed object: a click or a tiny drag still gives
// something the user can see and grab.
constexpr float MinInsertSize = 30;

// Whether node, or a node below it, is the object at that address with that
// serial. Only live nodes are read: a freed object's address may have been
// given to another object since, which the serial tells apart.
bool TreeHolds(const TFmxObject* node, const TFmxObject* object, uint64_t serial)
{
    if (node == object && node->Serial() == serial)
        return true;
    for (const TFmxObject* child : node->Children())
        if (TreeHolds(child, object, serial))
            return true;
    return false;
}
} // namespace

TKRVObject* TKRVSelection::LiveObjectToInsert() const
{
    if (!objectToInsert_ || !Base() || !TreeHolds(Base(), objectToInsert_, objectToInsertSerial_))
        return nullptr;
    return objectToInsert_;
}

void TKRVSelection::StartInsert(TKRVObject* obj)
{
    ClearSelection(true);
    if (!obj)
        return;
    objectToInsert_ = obj;
    objectToInsertSerial_ = obj->Serial();
    obj->SetVisible(false);
    insertOpacityPercent_ = RoundEven(obj->Opacity() * 100);
    isInserting_ = true;
}

void TKRVSelection::EndInsert(bool inserted)
{
    const bool waiting = isInserting_;
    isInserting_ = false;
    // An object freed while it waited (its view or slide went) is not freed
    // again. Outside insert mode the object is the format painter's source:
    // it is let go, never placed or freed.
    TKRVObject* obj = LiveObjectToInsert();
    objectToInsert_ = nullptr;
    if (!waiting)
        obj = nullptr;
    const bool placed = inserted && obj;
    if (placed) {
        obj->SetVisible(true);
        obj->SetOpacity(float(insertOpacityPercent_) / 100.f);
        // A line keeps its own height: it is drawn along its middle.
        const bool line = dynamic_cast<TKRVLine*>(obj) != nullptr;
        if (obj->Width() < MinInsertSize || (obj->Height() < MinInsertSize && !line))
            obj->SetSize(std::max(obj->Width(), MinInsertSize),
                         line ? obj->Height() : std::max(obj->Height(), MinInsertSize));
        // A curved text drawn smaller than its sample text would cut it.
        if (auto* curved = dynamic_cast<TKRVCurvedText*>(obj))
            curved->FitWidthToText();
        obj->UpdateEffects();
        BeginUpdate();
        ClearSelection(true);
        AddOrRemoveObject(obj, false);
        WriteUndo(uAdd, objects_, true, false);
        EndUpdate();
        // Placed, the object is part of the document: the view marks it
        // modified (nothing the object did while it waited did).
        DoDrawingChanged();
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
    objectToInsertSerial_ = source ? source->Serial() : 0;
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
    // Without its source the painter has nothing to give: it counts as off.
    if (formatPainting_ < 0 || !LiveObjectToInsert())
        return false;
    return sticky ? formatPainting_ == 1 : true;
}
