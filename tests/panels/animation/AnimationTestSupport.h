/*
 * Builds a canvas holding one slide, hangs named shapes on it or on a given parent, and gives an
 * element an animation item through AddAni.
 */
#pragma once
// A canvas with a slide and named shapes carrying mouse-over and click
// animations, for the animation panel's tests.
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVShape.h"

#include <memory>

inline TKRVAnimationItem* AddAni(TKRVObject* o, TAnimationScope scope, TAnimationKind kind,
                                 const QString& trigger = QStringLiteral("*"), float delay = 0, float duration = 0.3f)
{
    auto* item = new TKRVAnimationItem;
    item->Scope = scope;
    item->Kind = kind;
    item->Trigger = trigger;
    item->Delay = delay;
    item->Duration = duration;
    item->Target = o;
    // Handed over only once filled in, so o receives an item that already names it as Target.
    o->AddAnimationItem(item);
    return item;
}

struct TAniCanvas {
    std::unique_ptr<TKRVCanvas> canvas = std::make_unique<TKRVCanvas>();
    TKRVFrame* slide = nullptr;
    TAniCanvas()
    {
        slide = new TKRVFrame(canvas.get());
        slide->SetParent(canvas.get());
    }
    TKRVShape* Shape(const QString& name, TKRVObject* parent = nullptr)
    {
        auto* s = new TKRVShape(canvas.get());
        s->SetName(name);
        // Without a parent the shape lands directly on the slide; pass a group to nest it.
        s->SetParent(parent ? parent : slide);
        return s;
    }
};
