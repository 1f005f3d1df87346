// The undo log's list of steps: writing records into the store, merging a
// held key's repeats, group brackets, Undo and Redo. What a record holds and
// how it is applied is in KRVUndoRecords.cpp.
#include "editing/KRVUndoStack.h"

#include "editing/KRVSelection.h"
#include "model/KRVObject.h"
#include "editing/UndoRecordStream.h"

#include <algorithm>

namespace {

std::vector<uint64_t> SerialsOf(const std::vector<TKRVObject*>& objects)
{
    std::vector<uint64_t> serials;
    serials.reserve(objects.size());
    for (const TKRVObject* o : objects)
        serials.push_back(o ? o->Serial() : 0);
    return serials;
}

bool WritesWholeStep(TUndoStepType kind)
{
    return kind == uAdd || kind == uDelete || kind == uNameChanged;
}

// A rename step holds the previous and the new names in both of its
// records; with every name as it was, it would change nothing.
bool RenamesNothing(TUndoStepType kind, const std::vector<TKRVObject*>& objects)
{
    return kind == uNameChanged
        && std::all_of(objects.begin(), objects.end(), [](const TKRVObject* o) { return !o || o->OldName() == o->Name(); });
}

// The bytes of a record after its group number: the kind and the state.
constexpr qsizetype kGroupBytes = 4;


} // namespace

TKRVUndoStack::TKRVUndoStack(TKRVSelection* selector) : TKRVUndoStack(selector, TUndoTempFile::CreateFresh()) {}

TKRVUndoStack::TKRVUndoStack(TKRVSelection* selector, std::unique_ptr<TUndoStore> store)
    : selector_(selector), store_(std::move(store))
{
}

TKRVUndoStack::~TKRVUndoStack()
{
    if (selector_ && selector_->UndoStack() == this)
        selector_->SetUndoStack(nullptr);
}

TKRVCanvas* TKRVUndoStack::Canvas() const
{
    return selector_ ? selector_->Base() : nullptr;
}

QString TKRVUndoStack::Folder() const
{
    return store_ ? store_->Folder() : QString();
}

// ------------------------------------------------------------------ writing

void TKRVUndoStack::WriteUndoStep(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before,
                                  bool repeatLast)
{
    // Records written by what applying a record sets off are not steps of
    // their own.
    if (kind == uSelect || applying_)
        return;
    // Callers write after-records in finally steps: nothing may leave here.
    try {
        if (WritesWholeStep(kind)) {
            DropPending();
            TRecord b, a;
            if (!RenamesNothing(kind, objects) && WriteRecord(kind, objects, true, b)
                && WriteRecord(kind, objects, false, a)) {
                DropRedo();
                steps_.push_back({b, a, groupId_});
                index_ = int(steps_.size());
            }
            canMerge_ = false;
            RaiseStateChanged();
            return;
        }
        const std::vector<uint64_t> serials = SerialsOf(objects);
        const bool merge = repeatLast && canMerge_ && index_ > 0 && index_ == int(steps_.size())
            && kind == lastKind_ && serials == lastSerials_ && steps_[index_ - 1].group == groupId_;
        if (before) {
            // A before-record still waiting for its after-record belonged to
            // an operation that stopped half-way.
            DropPending();
            if (merge) {
                // The earlier before-record stays the start of the merged step.
                pendingMerge_ = true;
                pendingKind_ = kind;
                return;
            }
            TRecord r;
            if (WriteRecord(kind, objects, true, r)) {
                pending_ = r;
                pendingKind_ = kind;
                pendingGroup_ = groupId_;
            }
            return;
        }
        // The after-record.
        // A step whose after-record holds what its before-record holds
        // changes nothing: it is not kept, so that every Undo and Redo
        // changes the document (a control applied twice, a value typed
        // again, a drag that ends where it began). Inside a group such a
        // step may be what the group needs (a frame recorded so that undoing
        // puts it back): it stays, and the group goes as a whole when none
        // of its steps changed anything (GroupUndo).
        TRecord r;
        bool kept = false;
        if (pendingMerge_ && pendingKind_ == kind) {
            pendingMerge_ = false;
            if (WriteRecord(kind, objects, false, r)) {
                TStep& step = steps_[index_ - 1];
                step.changes = !SameState(step.before, r);
                if (!step.changes && step.group == 0) {
                    steps_.pop_back();
                    index_ = int(steps_.size());
                } else {
                    step.after = r;
                    kept = true;
                }
            }
        } else if (pending_.Valid() && pendingKind_ == kind) {
            const TRecord b = pending_;
            pending_ = {};
            if (WriteRecord(kind, objects, false, r)) {
                const bool changes = !SameState(b, r);
                if (changes || pendingGroup_ != 0) {
                    DropRedo();
                    steps_.push_back({b, r, pendingGroup_, changes});
                    index_ = int(steps_.size());
                    kept = true;
                }
            }
        } else {
            // An after-record without its before-record restores nothing.
            DropPending();
            return;
        }
        lastKind_ = kind;
        lastSerials_ = serials;
        // Only a step kept can take the next repeat.
        canMerge_ = kept;
        writePos_ = LiveEnd();
        RaiseStateChanged();
        if (selector_ && !selector_->IsUpdating())
            selector_->DoSelectionChanged(TKRVSelectionChangedScope::selChanged);
    } catch (const std::exception& e) {
        DropPending();
        Report(UndoText(UndoWriteFailedText).arg(QString::fromUtf8(e.what())));
    }
}

bool TKRVUndoStack::WriteRecord(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before,
                                TRecord& out)
{
    QByteArray bytes;
    QString error;
    try {
        bytes = BuildRecord(kind, objects, before);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    const int64_t at = writePos_;
    if (error.isEmpty() && !store_->WriteAt(at, bytes))
        error = store_->ErrorString();
    if (!error.isEmpty()) {
        // Cut the half-written record off; the step it belonged to is dropped.
        store_->Truncate(at);
        // A full disk fails every press of a held key: say it once, until
        // a record goes through again.
        if (!writeFailing_)
            Report(UndoText(UndoWriteFailedText).arg(error));
        writeFailing_ = true;
        return false;
    }
    writeFailing_ = false;
    const qsizetype group = std::min(kGroupBytes, bytes.size());
    out = {at, int64_t(bytes.size()), size_t(qHash(QByteArrayView(bytes.constData() + group, bytes.size() - group)))};
    writePos_ = at + bytes.size();
    return true;
}

bool TKRVUndoStack::SameState(const TRecord& before, const TRecord& after) const
{
    if (before.length != after.length || before.hash != after.hash)
        return false;
    const QByteArray a = store_->ReadAt(before.offset, before.length);
    const QByteArray b = store_->ReadAt(after.offset, after.length);
    return a.size() == before.length && b.size() == after.length && a.mid(kGroupBytes) == b.mid(kGroupBytes);
}

void TKRVUndoStack::GroupUndo(int steps)
{
    if (steps > 0) {
        if (groupDepth_++ == 0)
            groupId_ = nextGroupId_++;
    } else if (groupDepth_ > 0 && --groupDepth_ == 0) {
        // A group none of whose steps changed anything is no step either.
        auto first = steps_.end();
        while (first != steps_.begin() && std::prev(first)->group == groupId_)
            --first;
        if (first != steps_.end() && index_ == int(steps_.size())
            && std::none_of(first, steps_.end(), [](const TStep& s) { return s.changes; })) {
            steps_.erase(first, steps_.end());
            index_ = int(steps_.size());
            canMerge_ = false;
            writePos_ = LiveEnd();
            RaiseStateChanged();
        }
        groupId_ = 0;
    }
}

void TKRVUndoStack::DropPending()
{
    pending_ = {};
    pendingMerge_ = false;
    writePos_ = LiveEnd();
}

void TKRVUndoStack::DropRedo()
{
    steps_.resize(size_t(index_));
}

int64_t TKRVUndoStack::LiveEnd() const
{
    int64_t end = 0;
    auto grow = [&end](const TRecord& r) {
        if (r.Valid())
            end = std::max(end, r.offset + r.length);
    };
    for (const TStep& s : steps_) {
        grow(s.before);
        grow(s.after);
    }
    grow(pending_);
    return end;
}

void TKRVUndoStack::Report(const QString& message)
{
    if (OnMessage)
        OnMessage(message);
}

void TKRVUndoStack::RaiseStateChanged()
{
    if (OnStateChanged)
        OnStateChanged();
}

// ----------------------------------------------------------------- applying

bool TKRVUndoStack::CanUndo() const
{
    return index_ > 0;
}

bool TKRVUndoStack::CanRedo() const
{
    return index_ < int(steps_.size());
}

void TKRVUndoStack::Undo()
{
    Apply(true);
}

void TKRVUndoStack::Redo()
{
    Apply(false);
}

void TKRVUndoStack::Apply(bool isUndo)
{
    if (applying_)
        return;
    // An open editor writes its step first; that step is then the one taken back.
    if (selector_ && selector_->IsEditing())
        selector_->EndEdit(true);
    // Undo and Redo come between operations: a bracket still open, or a
    // before-record still waiting, was left by one that stopped half-way.
    DropPending();
    groupDepth_ = 0;
    groupId_ = 0;
    canMerge_ = false;
    if (isUndo ? !CanUndo() : !CanRedo())
        return;
    applying_ = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{applying_};
    const int group = steps_[size_t(isUndo ? index_ - 1 : index_)].group;
    do {
        const TStep& step = steps_[size_t(isUndo ? --index_ : index_++)];
        ApplyRecord(isUndo ? step.before : step.after, isUndo);
    } while (group != 0 && (isUndo ? index_ > 0 && steps_[size_t(index_ - 1)].group == group
                                   : index_ < int(steps_.size()) && steps_[size_t(index_)].group == group));
    writePos_ = LiveEnd();
    RaiseStateChanged();
    if (selector_)
        selector_->DoSelectionChanged(TKRVSelectionChangedScope::selChanged);
}

void TKRVUndoStack::Clear()
{
    steps_.clear();
    index_ = 0;
    pending_ = {};
    pendingMerge_ = false;
    canMerge_ = false;
    lastSerials_.clear();
    writePos_ = 0;
    store_->Truncate(0);
    RaiseStateChanged();
}

QByteArray TKRVUndoStack::BeforeRecord(int step) const
{
    if (step < 0 || step >= int(steps_.size()) || !steps_[size_t(step)].before.Valid())
        return {};
    return store_->ReadAt(steps_[size_t(step)].before.offset, steps_[size_t(step)].before.length);
}

QByteArray TKRVUndoStack::AfterRecord(int step) const
{
    if (step < 0 || step >= int(steps_.size()) || !steps_[size_t(step)].after.Valid())
        return {};
    return store_->ReadAt(steps_[size_t(step)].after.offset, steps_[size_t(step)].after.length);
}
