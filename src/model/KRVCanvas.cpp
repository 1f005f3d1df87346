/*
 * Builds, empties and tears down the root of a document and looks after its slide order, its media
 * registry and the names of its objects. Slides and media entries are plain pointers kept beside
 * the child tree, so freeing objects and dropping these lists have to happen in a set order.
 * Drawing changes come in through DoDrawingChanged, which counts them and passes them on to the
 * handler unless an update or a preview paint is running. Name searches remember the numbers they
 * found taken, and that memory holds only until a name is freed.
 */
#include "model/KRVCanvas.h"

#include "model/KRVObject.h"
#include "platform/Canvas.h"

#include <algorithm>

QStringList BuiltInCanvasCSS()
{
    return {QStringLiteral("a { color:#0070C0 }"),
            QString(),
            QStringLiteral("p { line-height:1.2em; margin:0; padding:0 }"),
            QStringLiteral("h1,h2,h3 { line-height:1.2em; margin:0 0 0.5em 0; padding:0 }"),
            QStringLiteral("ul { margin:0 0 0 0.9em; padding:0 }"),
            QStringLiteral("ol { margin:0 0 0 1.2em; padding:0 }"),
            QStringLiteral("li { line-height:1.2em }")};
}

// One list is shared by the whole program and handed out by reference. Each canvas copies it when
// built or cleared, so replacing it later does not alter a canvas that already has its copy.
QStringList& DefaultCanvasCSS()
{
    static QStringList css = BuiltInCanvasCSS();
    return css;
}

TKRVCanvas::TKRVCanvas(TComponent* owner) : TKRVBase(owner)
{
    SetClipChildren(false);
    SetClipParent(false);
    config_.InitDefaults();
    css_ = DefaultCanvasCSS();
    ResetColorScheme(colorScheme_);
    // Built without owner or parent, so the child loop in Clear never reaches the templates.
    templates_ = std::make_unique<TKRVBase>();
    templates_->SetVisible(false);
}

TKRVCanvas::~TKRVCanvas()
{
    // Has to come before anything is freed: UnregisterImage tests this state and then leaves the
    // registry alone.
    MarkDestroying();
    images_.clear();
    frames_.clear();
    // Templates and children go while the canvas still answers as a canvas
    // that is being destroyed, so they unregister nothing.
    templates_.reset();
    DeleteChildren();
}

void TKRVCanvas::Clear()
{
    // DoDrawingChanged returns early during an update, so deleting many objects neither raises the
    // version nor calls the handler for each one.
    BeginUpdate();
    // Deleting a child must also take it out of Children(), as nothing else moves this loop
    // towards its end.
    while (!Children().empty() && ChildrenCount() > 0) {
        TFmxObject* c = Children().back();
        delete c;
    }
    EndUpdate();
    images_.clear();
    frames_.clear();
    backgroundColor_ = 0xFFFFFFFF;
    if (!backgroundImageName_.isEmpty())
        UnregisterImage(&backgroundImageData_);
    backgroundImage_.Clear(0);
    backgroundImage_.SetSize(0, 0);
    backgroundImageData_.clear();
    tileBackgroundImage_.reset();
    backgroundImageName_.clear();
    if (!backgroundAudioName_.isEmpty()) {
        UnregisterImage(&backgroundAudioData_);
        backgroundAudioName_.clear();
    }
    InitConfigDefaults();
    ResetColorScheme(colorScheme_);
    css_ = DefaultCanvasCSS();
    Repaint();
}

void TKRVCanvas::SetScreenDPI(int32_t v)
{
    if (v == screenDPI_)
        return;
    screenDPI_ = v;
    Repaint();
}

// ------------------------------------------------------------------ slides

void TKRVCanvas::AddFrame(TKRVObject* obj)
{
    // Null and an object already listed are ignored, so a slide has one place in the order; a new
    // one goes last.
    if (obj && std::find(frames_.begin(), frames_.end(), obj) == frames_.end())
        frames_.push_back(obj);
}

void TKRVCanvas::RemoveFrame(TKRVObject* obj)
{
    frames_.erase(std::remove(frames_.begin(), frames_.end(), obj), frames_.end());
}

// newIndex is the place in the finished list. With A B C D, moving 0 to 2 first leaves B C D and
// then gives B C A D. After the erase the largest allowed index, n - 1, equals the list's size, so
// inserting there appends.
void TKRVCanvas::MoveFrame(int oldIndex, int newIndex)
{
    const int n = int(frames_.size());
    if (oldIndex < 0 || oldIndex >= n || newIndex < 0 || newIndex >= n)
        return;
    TKRVObject* f = frames_[size_t(oldIndex)];
    frames_.erase(frames_.begin() + oldIndex);
    frames_.insert(frames_.begin() + newIndex, f);
    // The canvas takes the size of whichever slide is first after the move, even if the first
    // slide did not change.
    SetSize(frames_.front()->Width(), frames_.front()->Height());
}

int TKRVCanvas::FrameIndexOf(const TKRVObject* obj) const
{
    auto it = std::find(frames_.begin(), frames_.end(), obj);
    return it == frames_.end() ? -1 : int(it - frames_.begin());
}

// ---------------------------------------------------------------- registry

void TKRVCanvas::RegisterImage(const void* data, const QString& imageName)
{
    try {
        // upper_bound keeps the list sorted and puts an equal name behind those already there, so
        // duplicates stay in order of registration.
        auto it = std::upper_bound(images_.begin(), images_.end(), imageName,
                                   [](const QString& n, const TImageEntry& e) { return n < e.Name; });
        images_.insert(it, TImageEntry{imageName, data});
        imagesChanged_ = true;
    } catch (...) {
    }
}

void TKRVCanvas::UnregisterImage(const void* data)
{
    if (IsDestroying())
        return;
    try {
        // The list is sorted by name but searched by data address, hence the linear search. One
        // call removes one entry: data registered under two names needs two calls.
        auto it = std::find_if(images_.begin(), images_.end(), [&](const TImageEntry& e) { return e.Data == data; });
        if (it != images_.end())
            images_.erase(it);
        imagesChanged_ = true;
    } catch (...) {
    }
}

// ------------------------------------------------------------ change events

void TKRVCanvas::DoCanvasMessage(TComponent* sender, const QString& text)
{
    if (OnCanvasMessage)
        OnCanvasMessage(sender, text);
}

void TKRVCanvas::DoDrawingChanged(TComponent* sender)
{
    // Changes reported during an update or a preview paint are dropped here, not queued, so
    // whoever ends the update has to report the change if it matters.
    if (IsUpdating() || paintingPreview_)
        return;
    // Counted before the handler runs, so a handler that reads DrawingVersion() already sees the
    // new value.
    ++drawingVersion_;
    if (OnDrawingChanged)
        OnDrawingChanged(sender);
}

void TKRVCanvas::DoStylesChanged(const TKRVCanvasColorScheme& newStyle)
{
    if (IsLoading())
        return;
    // Only direct children are told here; anything nested deeper depends on its parent's
    // StyleChanged.
    for (TControl* c : Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            o->StyleChanged(newStyle);
}

// ------------------------------------------------------------------- names

QString TKRVCanvas::FindUniqueName(const QString& name, const TComponent* self) const
{
    if (const TComponent* holder = FindComponent(name); !holder || holder == self)
        return name;
    int digits = 0;
    // Splits off the trailing number but leaves at least one character as base: Item12 gives Item
    // and 12, while 123 gives 1 and 23. isDigit also accepts digits of other scripts, so the test
    // against 128 keeps to ASCII.
    while (digits < name.size() - 1 && name.at(name.size() - 1 - digits).isDigit()
           && name.at(name.size() - 1 - digits).unicode() < 128)
        ++digits;
    const QString base = name.left(name.size() - digits);
    qint64 counter = 1;
    if (digits > 0) {
        bool ok = false;
        // Too many digits for 64 bits make the conversion fail, and counting starts again at 1.
        // Leading zeros are lost: Item007 continues as Item7 or higher.
        counter = name.right(digits).toLongLong(&ok);
        if (!ok)
            counter = 1;
    }
    // Names only come free when NamesFreed grows: until then a run of
    // numbers found taken before is skipped without looking each up.
    if (namesFreedSeen_ != NamesFreed()) {
        takenRuns_.clear();
        namesFreedSeen_ = NamesFreed();
    }
    // A new entry is 0 to 0, so a search from 1 lies outside it and starts a run of its own.
    TTakenRun& run = takenRuns_[base.toLower()];
    // The end counts as inside because a search starting there extends the run. With Box1 to Box3
    // taken, asking for Box1 returns Box4 and stores 1 to 4. Once Box4 is in use, the next request
    // starts at 4, stores 1 to 5 and returns Box5.
    const bool inRun = run.first <= counter && counter <= run.next;
    const qint64 first = inRun ? run.first : counter;
    if (inRun)
        counter = run.next;
    for (;; ++counter) {
        const QString candidate = base + QString::number(counter);
        if (!FindComponent(candidate)) {
            run = TTakenRun{first, counter};
            return candidate;
        }
    }
}

namespace {
// Visits a parent before its children, skips node itself and does not look below children of other
// types. f must not delete the object it is given, as the walk descends into it afterwards.
template <class F> void ForEachObject(const TFmxObject* node, F&& f)
{
    for (TFmxObject* c : node->Children())
        if (auto* o = dynamic_cast<TKRVObject*>(c)) {
            f(o);
            ForEachObject(o, f);
        }
}
} // namespace

bool TKRVCanvas::RenameObject(TKRVObject* obj, const QString& newName, bool renameAllRefs)
{
    if (!obj || !TComponent::IsValidIdent(newName))
        return false;
    // Finding obj itself is no clash, so a name may change in case only.
    if (TComponent* other = obj->Owner() ? obj->Owner()->FindComponent(newName) : nullptr; other && other != obj)
        return false;
    const QString oldName = obj->OldName();
    if (renameAllRefs || (obj->IsFrame() && oldName != newName)) {
        // Links hold the name behind a # sign, animation triggers hold the bare name, so the two
        // are compared with different strings.
        const QString oldRef = QStringLiteral("#") + oldName;
        const QString newRef = QStringLiteral("#") + newName;
        // Ids are unique without regard to case, so a reference in any case
        // names this object.
        ForEachObject(this, [&](TKRVObject* o) {
            if (o->Href().compare(oldRef, Qt::CaseInsensitive) == 0)
                o->SetHref(newRef);
            for (TKRVAnimationItem* item : o->AnimationStack())
                if (item->Trigger.compare(oldName, Qt::CaseInsensitive) == 0)
                    item->Trigger = newName;
        });
    }
    try {
        obj->SetName(newName);
    } catch (const EComponentError&) {
        return false;
    }
    return true;
}

// ----------------------------------------------------------------- effects

void TKRVCanvas::UpdateEffects(TKRVBase* obj)
{
    TFmxObject* root = obj ? static_cast<TFmxObject*>(obj) : this;
    auto update = [](TKRVObject* o) {
        if (o->Shadow())
            o->UpdateEffects();
    };
    // ForEachObject leaves out its starting node, so an object passed in is updated separately.
    if (auto* o = dynamic_cast<TKRVObject*>(root))
        update(o);
    ForEachObject(root, update);
}

bool TKRVCanvas::HasMedia(const TKRVBase* obj) const
{
    if (!backgroundAudioName_.isEmpty())
        return true;
    const TFmxObject* root = obj ? static_cast<const TFmxObject*>(obj) : this;
    // Compares the exact class name, so a derived class that reports another name does not count
    // as audio.
    auto isAudio = [](const TFmxObject* o) { return o->ClassName() == QLatin1String("TKRVAudio"); };
    if (isAudio(root))
        return true;
    bool found = false;
    ForEachObject(root, [&](TKRVObject* o) { found = found || isAudio(o); });
    return found;
}

void TKRVCanvas::PaintBoundsRect(TCanvas& canvas, const QRectF& r) const
{
    if (canvas.Context().PaintingToOther)
        return;
    TCanvasSaveState state(canvas);
    TStrokeBrush stroke(TBrushKind::Solid, 0xFFFF0000);
    stroke.SetThickness(2);
    stroke.SetDash(TStrokeDash::DashDot);
    canvas.Stroke().Assign(stroke);
    // The stroke is 2 thick and centred on its path, so moving the path in by 1 keeps the outline
    // within r: for a left edge at 0 it covers 0 to 2.
    canvas.DrawRect(InflateRect(r, -1, -1), 0, 0, AllCorners, 1.0f);
}
