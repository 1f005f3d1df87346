// The selection layer's side of the animation preview: building the
// timeline of the previews, stopping them and ending the preview once.
#include "editing/KRVAnimationPreview.h"

#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <algorithm>

namespace {
constexpr float ShowLeadIn = 0.5f;   // a first Show waits this long
constexpr float EndHold = 0.5f;      // the end state of a last change stays this long
constexpr float ScopeGap = 0.5f;     // between the groups of two scopes

// Finished previews, freed after the current event: the one whose frame or
// end has just ended the preview is still running its own code.
class TFinishedPreviews : public TFmxObject {
public:
    QString ClassName() const override { return QStringLiteral("TFinishedPreviews"); }
    std::vector<std::unique_ptr<TSelectionPreview>> Items;
};

bool HoldsEndState(TAnimationKind k)
{
    using K = TAnimationKind;
    return k == K::Hide || k == K::FadeOut || k == K::ScaleBy || k == K::RotateBy || k == K::MoveBy
        || k == K::SpotlightZoomOut || k == K::SpotlightMove;
}
} // namespace

void TKRVSelection::AnimateSelection(const std::vector<TKRVObject*>& objects)
{
    std::vector<TPreviewEntry> list;
    list.reserve(objects.size());
    for (TKRVObject* o : objects)
        list.push_back({o, nullptr});
    AnimateSelection(list);
}

bool TKRVSelection::AnimateSelection(const std::vector<TPreviewEntry>& list)
{
    if (IsAnimating()) {
        StopAnimations();
        return false;
    }
    SetVisible(false);
    std::vector<std::unique_ptr<TKRVPreviewAnimation>> made;
    for (const TPreviewEntry& entry : list) {
        TKRVObject* obj = entry.Item ? entry.Item->Target : entry.Object;
        TKRVAnimationItem* item = entry.Item ? entry.Item : (entry.Object ? entry.Object->GetAnimationItem() : nullptr);
        if (obj && item)
            made.push_back(std::make_unique<TKRVPreviewAnimation>(obj, item));
    }
    std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
        if (a->AniItem()->Scope != b->AniItem()->Scope)
            return a->AniItem()->Scope < b->AniItem()->Scope;
        return a->AniItem()->Index < b->AniItem()->Index;
    });
    if (made.empty()) {
        if (!objects_.empty()) {
            SetVisible(true);
            DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
        }
        return false;
    }

    DoSelectionAction(saAnimationStarting, QPoint(0, 0));
    if (Base())
        Base()->Repaint();
    float e = 0; // end of the timeline so far
    float f = 0; // start of the latest step
    std::vector<TKRVPreviewAnimation*> order;
    for (size_t i = 0; i < made.size(); ++i) {
        TKRVPreviewAnimation* a = made[i].get();
        const TKRVAnimationItem* item = a->AniItem();
        a->OnProgress = [this](TComponent* sender, int msecs) {
            if (OnSelectionAction)
                OnSelectionAction(sender, saAnimationProgress, QPoint(msecs, 0));
        };
        a->OnFinish = [this] { PreviewFinished(); };
        if (i == 0 && a->Kind() == TAnimationKind::Show)
            a->SetDelay(std::max(a->Delay(), ShowLeadIn));
        // A spotlight that follows the pointer takes the pointer's timing.
        if (a->Kind() != TAnimationKind::SpotlightCursor) {
            if (i + 1 == made.size() && HoldsEndState(a->Kind())) {
                a->SetDelayAfter(a->DelayAfter() + EndHold);
                a->SetDuration(a->Duration() + EndHold);
            }
            if (i >= 1 && item->Scope != order.back()->AniItem()->Scope) {
                e += ScopeGap;
                f = e;
            }
            if (!item->StartWithPrev) {
                a->SetDelay(e + a->Delay());
                f = a->Delay();
                e = f + a->Duration() + item->Pause;
            } else {
                a->SetDelay(f + a->Delay());
                e = std::max(e, a->Delay() + a->Duration() + item->Pause);
            }
        }
        totalAnimationPlayTime_ = e;
        order.push_back(a);
        previews_.push_back(std::move(made[i]));
    }
    // All start at once: their delays are times from the start of the preview.
    for (TKRVPreviewAnimation* a : order) {
        a->Start();
        // A handler of the first frame may have stopped the preview.
        if (!IsAnimating())
            break;
    }
    return true;
}

void TKRVSelection::StopAnimations()
{
    if (previews_.empty())
        return;
    stoppingPreviews_ = true;
    for (auto it = previews_.rbegin(); it != previews_.rend(); ++it) {
        try {
            if ((*it)->Enabled())
                (*it)->Stop();
        } catch (...) {
            // One animation that fails to stop keeps no other from stopping.
        }
    }
    stoppingPreviews_ = false;
    PreviewFinished();
}

void TKRVSelection::PreviewFinished()
{
    if (stoppingPreviews_)
        return;
    for (const auto& p : previews_)
        if (p->Enabled())
            return;
    // Each preview saved the state the earlier ones left: restore the last first.
    std::vector<std::unique_ptr<TSelectionPreview>> finished = std::move(previews_);
    previews_.clear();
    for (auto it = finished.rbegin(); it != finished.rend(); ++it)
        (*it)->Restore();
    auto* bin = new TFinishedPreviews;
    bin->Items = std::move(finished);
    bin->Release();
    if (!objects_.empty()) {
        SetVisible(true);
        DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
    }
    DoSelectionAction(saAnimationFinished, QPoint(0, 0));
}
