/*
 * Adapts the selection layer to the commands at compile time. Each template tests with a requires
 * expression whether the selection type has the member it needs, and calls it only then; otherwise
 * queries return false or 0 and actions have an empty body. The test uses the same arguments as
 * the call, so a member with another signature counts as absent. No state is kept here.
 */
#pragma once
// The selection layer's structure, format-painter and preview operations as
// the commands reach them. An operation the layer does not offer answers
// "cannot" (its command stays disabled) and does nothing.
#include "editing/KRVSelection.h"

#if __has_include("editing/ShapeCombiner.h")
#include "editing/ShapeCombiner.h"
#endif

namespace SelectionOps {

template <class S> bool CanGroup(const S& s)
{
    // Because s has a template type, a missing member makes this condition false instead of
    // failing the build; the other functions rely on the same rule.
    if constexpr (requires { s.CanGroup(); })
        return s.CanGroup();
    return false;
}
template <class S> bool CanUngroup(const S& s)
{
    if constexpr (requires { s.CanUngroup(); })
        return s.CanUngroup();
    return false;
}
template <class S> bool CanCombine(const S& s)
{
    if constexpr (requires { s.CanCombineSelection(); })
        return s.CanCombineSelection();
    return false;
}
template <class S> bool CanMoveForwards(const S& s)
{
    if constexpr (requires { s.CanMoveForwards(); })
        return s.CanMoveForwards();
    return false;
}
template <class S> bool CanMoveBackwards(const S& s)
{
    if constexpr (requires { s.CanMoveBackwards(); })
        return s.CanMoveBackwards();
    return false;
}
template <class S> void Group(S& s)
{
    if constexpr (requires { s.GroupSelection(); })
        s.GroupSelection();
}
template <class S> void Ungroup(S& s)
{
    if constexpr (requires { s.UngroupSelection(false); })
        s.UngroupSelection(false);
}
template <class S> void Flip(S& s, bool horz, bool vert)
{
    if constexpr (requires { s.FlipSelection(horz, vert); })
        s.FlipSelection(horz, vert);
}
template <class S> void Delete(S& s)
{
    if constexpr (requires { s.DeleteSelection(); })
        s.DeleteSelection();
}
template <class S> void Restack(S& s, int tag)
{
    // Both directions must exist, or neither is used. The sign picks the direction and a size of 2
    // passes true: -2 calls MoveBackwards(true), -1 MoveBackwards(false), 1 MoveForwards(false)
    // and 2 MoveForwards(true).
    if constexpr (requires { s.MoveForwards(true); s.MoveBackwards(true); }) {
        if (tag < 0)
            s.MoveBackwards(tag == -2);
        else
            s.MoveForwards(tag == 2);
    }
}
// Tag 0 intersection, 1 union, 2 difference, 3 exclusive or.
template <class S> void Combine(S& s, int tag)
{
#if __has_include("editing/ShapeCombiner.h")
    // TClipMode does not depend on S, so it must be declared even where the test would fail; hence
    // the preprocessor condition around this step. Without the header the body is empty.
    if constexpr (requires { s.CombineSelection(TClipMode(tag)); })
        s.CombineSelection(TClipMode(tag));
#endif
}
template <class S> void StartFormatPaint(S& s, TKRVObject* source, bool multiple)
{
    if constexpr (requires { s.StartFormatPaint(source, multiple); })
        s.StartFormatPaint(source, multiple);
}
template <class S> float TotalAnimationPlayTime(const S& s)
{
    // A selection without animations to time counts as 0, so callers need no case of their own.
    if constexpr (requires { s.TotalAnimationPlayTime(); })
        return s.TotalAnimationPlayTime();
    return 0;
}
template <class S> void StopAnimations(S& s)
{
    if constexpr (requires { s.StopAnimations(); })
        s.StopAnimations();
}

} // namespace SelectionOps
