// The position, size and name command: applying what the dialog returned.
#include "shell/ElementIdCheck.h"
#include "shell/MainCommands.h"
#include "shell/ShellDialogs.h"

#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVGroup.h"
#include "model/KRVObject.h"
#include "model/ValueHelpers.h"

#include <QtMath>
#include <cmath>

namespace {

const QString kHideOffline = QStringLiteral("ztohideoffline");

// Writes only the fields the user changed, so with several objects selected each keeps its own
// value in the others. The order matters: position first, then the sizes, which correct that
// position, and the rotation after them.
void ApplyFields(TKRVObject& o, const TPositionResult& result)
{
    const float k = ScaleToSlide(o);
    if (result.left.Changed())
        o.SetPosition(QPointF(StrToFloatLenient(result.left.text, float(o.Position().x())), o.Position().y()));
    if (result.top.Changed())
        o.SetPosition(QPointF(o.Position().x(), StrToFloatLenient(result.top.text, float(o.Position().y()))));
    if (result.width.Changed()) {
        // The typed width is in slide units and is divided by k to get the object's own: with k at
        // 0.5, a typed 100 becomes 200.
        const float w = StrToFloatLenient(result.width.text, o.Width() * k) / k;
        // The offset has to be taken before SetSize, because it compares the new width with the
        // one the object still has.
        o.SetPosition(o.Position() + RotatedSizeOffset(o, w, o.Height()));
        o.SetSize(w, o.Height());
    }
    if (result.height.Changed()) {
        const float h = StrToFloatLenient(result.height.text, o.Height() * k) / k;
        // The width is already the new one here, so this offset covers the height alone and adds
        // to the width's.
        o.SetPosition(o.Position() + RotatedSizeOffset(o, o.Width(), h));
        o.SetSize(o.Width(), h);
    }
    // Set after the sizes, so that their offsets were worked out with the angle the object had
    // until now.
    if (result.rotation.Changed())
        o.SetRotationAngleWithShadow(NormalizedRotation(StrToFloatLenient(result.rotation.text, 0)));
    if (result.magneticEnabled && result.magnetic.Changed())
        o.SetMagnetic(result.magnetic.checked);
    if (result.displayNone.Changed())
        o.SetDisplay(!result.displayNone.checked);
    if (result.hideOffline.Changed())
        o.SetHtmlClasses(WithHideOffline(o.HtmlClasses(), result.hideOffline.checked));
    // A member's new place or size can change the extent of its group, which is brought up to date
    // last.
    if (TKRVCanvas* canvas = o.Base())
        if (auto* group = dynamic_cast<TKRVGroup*>(canvas->FindObjectGroup(&o)))
            group->UpdateSize();
}

} // namespace

float ScaleToSlide(TKRVObject& o)
{
    TKRVObject* slide = nullptr;
    if (o.IsFrame()) {
        if (auto* parent = dynamic_cast<TKRVObject*>(o.ParentControl()))
            slide = parent->GetParentFrame();
    } else {
        slide = o.GetParentFrame();
    }
    if (!slide || slide == &o)
        return 1;
    // A total scale of 1.5 on a slide at 3 gives 0.5. A slide scale of 0 gives 1 instead of a
    // division by zero.
    const float slideScale = slide->TotalScale();
    return slideScale != 0 ? o.TotalScale() / slideScale : 1;
}

bool RenameElement(TfrmVIEW& view, TKRVObject& object, const QString& newName)
{
    TKRVCanvas* canvas = view.CNV();
    // Kept before the rename replaces it, because the undo step written afterwards needs both
    // names.
    object.SetOldName(object.Name());
    if (!canvas || !canvas->RenameObject(&object, newName, true))
        return false;
    object.Changed(&object);
    // The step holds the old and the new name, written after the rename;
    // only the renamed element, so no other object's stale old name is kept.
    view.Selector()->WriteUndo(uNameChanged, {&object}, false, false);
    view.SetAnyChanges(true);
    return true;
}

QPointF RotatedSizeOffset(const TKRVObject& object, float newWidth, float newHeight)
{
    const float angle = object.RotationAngle();
    // An unturned object grows from its top-left corner, so its position needs no correction.
    if (SameValue(angle, 0))
        return QPointF(0, 0);
    // In the parent's units: the object's own scale applies to its sizes.
    const double dx = (newWidth - object.Width()) / 2.0 * object.Scale().x();
    const double dy = (newHeight - object.Height()) / 2.0 * object.Scale().y();
    const double t = qDegreesToRadians(double(angle));
    // Half the growth is turned by the angle, and the unturned half is taken off again; this keeps
    // the turned top-left corner in place. For 100 more width at 90 degrees and scale 1, dx is 50
    // and dy 0, which gives (-50, 50).
    return QPointF(dx * std::cos(t) - dy * std::sin(t) - dx, dx * std::sin(t) + dy * std::cos(t) - dy);
}

float NormalizedRotation(float angle)
{
    // Infinity and NaN become 0, as fmod could not bring them into the range.
    if (!std::isfinite(angle))
        return 0;
    // Whole turns are taken off until the angle lies in 0..360; a positive
    // multiple of 360 therefore stays 360.
    if (angle > 360) {
        // 725 becomes 5, while 720 leaves 0 and is set to 360.
        angle = std::fmod(angle, 360.0f);
        if (angle == 0)
            angle = 360;
    } else if (angle < 0) {
        // fmod keeps the sign, so -450 leaves -90 and becomes 270.
        angle = std::fmod(angle, 360.0f);
        if (angle < 0)
            angle += 360;
    }
    // Adding zero turns a negative zero, as fmod leaves for -360, into a plain 0.
    return angle + 0.0f;
}

QString WithHideOffline(const QString& classes, bool hide)
{
    const bool has = classes.contains(kHideOffline);
    // The outer trim drops the leading space when the list was empty, leaving the token alone.
    if (hide && !has)
        return (classes.trimmed() + QLatin1Char(' ') + kHideOffline).trimmed();
    if (!hide && has) {
        QString rest = classes;
        rest.remove(rest.indexOf(kHideOffline), kHideOffline.size());
        rest = rest.trimmed();
        // Repeated because one pass only halves a run of spaces: four become two, then one. Taking
        // the token out of "a ztohideoffline b" leaves two spaces, which become one.
        while (rest.contains(QLatin1String("  ")))
            rest.replace(QLatin1String("  "), QLatin1String(" "));
        return rest.trimmed();
    }
    return classes;
}

bool ApplyPositionResult(TfrmVIEW& view, const TPositionResult& result, QString& message)
{
    TViewSelection& selection = *view.Selector();
    const std::vector<TKRVObject*> objects = selection.Objects();
    if (objects.empty())
        return true;
    // The name first: a refused name drops everything else of the dialog.
    TKRVObject* renamed = nullptr;
    QString newName;
    // A name belongs to one element, so with several objects selected the name field is ignored.
    if (objects.size() == 1 && result.name != objects.front()->Name()) {
        const TElementIdCheck check = CheckElementId(*objects.front(), result.name);
        if (check.verdict == TElementIdVerdict::Refuse) {
            message = check.message;
            return false;
        }
        // A verdict that is neither Refuse nor Accept keeps the old name, and the other fields are
        // still applied.
        if (check.verdict == TElementIdVerdict::Accept) {
            renamed = objects.front();
            newName = check.name;
        }
    }
    // The rename writes its own undo step, separate from the one for the fields below.
    if (renamed)
        RenameElement(view, *renamed, newName);

    // Without a changed field no uChanged step is written. The magnetic box counts only while it
    // is enabled, as in ApplyFields.
    const bool anyField = result.left.text != result.left.initial || result.top.text != result.top.initial
        || result.width.text != result.width.initial || result.height.text != result.height.initial
        || result.rotation.text != result.rotation.initial || (result.magneticEnabled && result.magnetic.Changed())
        || result.displayNone.Changed() || result.hideOffline.Changed();
    if (!anyField)
        return true;
    // The undo is written in two calls around the change, true before and false after. The catch
    // makes the second call too, so the pair is complete even when a field fails.
    selection.WriteUndo(uChanged, objects, true, false);
    try {
        for (TKRVObject* o : objects)
            ApplyFields(*o, result);
    } catch (...) {
        selection.WriteUndo(uChanged, objects, false, false);
        throw;
    }
    selection.WriteUndo(uChanged, objects, false, false);
    view.SetAnyChanges(true);
    selection.DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
    return true;
}
