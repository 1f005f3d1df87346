#pragma once
// The undo log of a document view. Every change of the document is bracketed
// by a before-record (the state of the affected objects or canvas settings
// before the change) and an after-record (the state after it); Undo applies
// before-records, Redo after-records. The records live in a temporary file
// without a name in a folder of the user's own (TUndoTempFile): only this
// run can read it, and it goes with the process; memory holds the list of
// steps with their records' offsets and lengths.
//
// Record layout (little-endian, no padding): int32 group, int32 kind, then
// the kind's payload. Strings are an int32 count of UTF-16 code units and
// the units; every object snapshot is preceded by its int32 byte length so
// that an entry that cannot be applied (an unknown class) is passed over and
// the rest of the record still applies. Colours stored as 64 bits keep all of
// them.
//
// The calling convention: WriteUndoStep(kind, objects, true, ...) before a
// change, WriteUndoStep(kind, objects, false, ...) after it (in a finally
// step); uAdd, uDelete and uNameChanged write their whole step in one call.
// A held key passes repeatLast to both calls, so the log keeps one step for
// the whole run. Steps written inside an open group bracket (GroupUndo, best
// through TUndoGroupGuard) are undone and redone as one.
#include "editing/UndoStepType.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TKRVCanvas;
class TKRVObject;
class TKRVSelection;

// The log's file could not be created or opened.
class EUndoFileError : public std::runtime_error {
public:
    explicit EUndoFileError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
    // The system's error number (EEXIST for a name that is taken), or 0.
    int Code() const { return code_; }

private:
    int code_;
};

// Where the log's records are kept: random-access bytes that can be cut
// back. The file form is TUndoTempFile; tests put in a store that refuses
// writes.
class TUndoStore {
public:
    virtual ~TUndoStore() = default;
    // Writes all of the bytes at the offset; false when they did not all go.
    virtual bool WriteAt(int64_t offset, const QByteArray& bytes) = 0;
    // Reads length bytes at the offset; fewer when the store ends early.
    virtual QByteArray ReadAt(int64_t offset, int64_t length) = 0;
    // Cuts the store back to size bytes (a failed record's remains).
    virtual void Truncate(int64_t size) = 0;
    // Why the last write failed, for the user.
    virtual QString ErrorString() const = 0;
    // The folder of the file behind the store, or empty.
    virtual QString Folder() const { return {}; }
};

// A file of this run only that no folder names: opened with O_TMPFILE in a
// folder that only its user may enter (mode 0700), or, on a file system
// without such files, created there exclusively (O_EXCL | O_NOFOLLOW, mode
// 0600) and unlinked at once. Nothing of it stays on disk when the process
// ends, however it ends.
class TUndoTempFile : public TUndoStore {
public:
    ~TUndoTempFile() override;
    TUndoTempFile(const TUndoTempFile&) = delete;
    TUndoTempFile& operator=(const TUndoTempFile&) = delete;

    bool WriteAt(int64_t offset, const QByteArray& bytes) override;
    QByteArray ReadAt(int64_t offset, int64_t length) override;
    void Truncate(int64_t size) override;
    QString ErrorString() const override { return error_; }
    QString Folder() const override { return folder_; }

    // Opens a file in folder (PrivateFolder() when empty), which is made
    // with mode 0700 when missing. Raises EUndoFileError when the folder is
    // not a folder of this user (a symbolic link, another's) or no file can
    // be made. nameSource, when given, proposes the names of the named way
    // (tests; random names otherwise), and a name that exists is passed
    // over and another taken.
    static std::unique_ptr<TUndoTempFile> CreateFresh(const QString& folder = {},
                                                      const std::function<QString()>& nameSource = {});
    // "pictova-<user id>" in the user's temporary folder.
    static QString PrivateFolder();
    // The user's temporary folder (TMPDIR or /tmp).
    static QString DefaultFolder();

private:
    TUndoTempFile(int fd, const QString& folder) : folder_(folder), fd_(fd) {}

    QString folder_;
    QString error_;
    int fd_ = -1;
};

class TKRVUndoStack {
public:
    // The log of the selection's canvas, over a fresh file in the user's
    // own folder of the temporary folder. Raises EUndoFileError when no file
    // can be made.
    explicit TKRVUndoStack(TKRVSelection* selector);
    // The log over a store of the caller's.
    TKRVUndoStack(TKRVSelection* selector, std::unique_ptr<TUndoStore> store);
    ~TKRVUndoStack();
    TKRVUndoStack(const TKRVUndoStack&) = delete;
    TKRVUndoStack& operator=(const TKRVUndoStack&) = delete;

    TKRVSelection* Selector() const { return selector_; }
    TKRVCanvas* Canvas() const;
    // The folder of the log's file (which has no name there), or empty.
    QString Folder() const;

    // --- writing ------------------------------------------------------------------
    // Writes one record: before = true the before-record of a step, false
    // its after-record; repeatLast merges the step into the previous one when
    // that was of the same kind over the same objects (by serial). uSelect
    // writes nothing; uAdd, uDelete and uNameChanged write both records now.
    // A step whose after-record holds the same state as its before-record
    // changed nothing and is not kept (a merged step that came back to its
    // start goes as a whole; a rename that leaves every name as it was
    // writes nothing); inside a group bracket it stays, and the group goes
    // when none of its steps changed anything. A write that fails drops the step, keeps the
    // log usable and reports through OnMessage; the document change itself
    // stays.
    void WriteUndoStep(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before, bool repeatLast);
    // Group bracket: steps > 0 opens (nested brackets count), 0 closes one
    // (never below 0). Every step written inside the outermost bracket is
    // undone and redone as one.
    void GroupUndo(int steps);
    int GroupDepth() const { return groupDepth_; }

    // --- applying -----------------------------------------------------------------
    bool CanUndo() const;
    bool CanRedo() const;
    // Applies the before-records of the last step done (of its whole group).
    void Undo();
    // Applies the after-records of the next step undone (of its whole group).
    void Redo();
    // Forgets every step (the file keeps its size until the log goes).
    void Clear();

    // --- state (tests, commands) ------------------------------------------------
    // Steps in the list and how many of them are done.
    int StepCount() const { return int(steps_.size()); }
    int StepsDone() const { return index_; }
    // The bytes of a step's records (empty when it has none).
    QByteArray BeforeRecord(int step) const;
    QByteArray AfterRecord(int step) const;

    // --- events -----------------------------------------------------------------------
    // CanUndo or CanRedo may have changed.
    std::function<void()> OnStateChanged;
    // A failure the user should hear of (a record not written, a record
    // that could not be applied whole).
    std::function<void(const QString& message)> OnMessage;

private:
    struct TRecord {
        int64_t offset = -1;
        int64_t length = 0;
        // Of the bytes after the group number (telling records apart
        // without reading them back).
        size_t hash = 0;
        bool Valid() const { return offset >= 0; }
    };
    struct TStep {
        TRecord before;
        TRecord after;
        int group = 0;
        // Its records differ: undoing it changes something.
        bool changes = true;
    };

    // Builds a record and writes it at writePos_; false (reported, the
    // store cut back) when it could not be built or written.
    bool WriteRecord(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before, TRecord& out);
    // The two records hold the same state (their group numbers aside).
    bool SameState(const TRecord& before, const TRecord& after) const;
    // The bytes of a record (KRVUndoRecords.cpp).
    QByteArray BuildRecord(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before) const;
    // Undo (isUndo) or Redo of the step at hand and the rest of its group.
    void Apply(bool isUndo);
    // Puts the state of one record back and selects what it restored
    // (KRVUndoRecords.cpp); reports what could not be applied.
    void ApplyRecord(const TRecord& record, bool isUndo);
    void DropPending();
    void DropRedo();
    void Report(const QString& message);
    void RaiseStateChanged();
    int64_t LiveEnd() const;

    TKRVSelection* selector_;
    std::unique_ptr<TUndoStore> store_;
    std::vector<TStep> steps_;
    int index_ = 0;
    // A before-record written whose after-record has not come yet.
    TRecord pending_;
    TUndoStepType pendingKind_ = uSelect;
    int pendingGroup_ = 0;
    // The before-record was merged into the last step: its after-record
    // replaces that step's.
    bool pendingMerge_ = false;
    // What the last after-record covered (merging).
    TUndoStepType lastKind_ = uSelect;
    std::vector<uint64_t> lastSerials_;
    bool canMerge_ = false;
    int groupDepth_ = 0;
    int groupId_ = 0;
    int nextGroupId_ = 1;
    int64_t writePos_ = 0;
    bool writeFailing_ = false;
    bool applying_ = false;
};

// Opens a group bracket on the log for its lifetime; closes it also when an
// exception leaves the scope. A null log does nothing.
class TUndoGroupGuard {
public:
    explicit TUndoGroupGuard(TKRVUndoStack* log, int steps = 1) : log_(log)
    {
        if (log_)
            log_->GroupUndo(steps > 0 ? steps : 1);
    }
    ~TUndoGroupGuard()
    {
        if (log_)
            log_->GroupUndo(0);
    }
    TUndoGroupGuard(const TUndoGroupGuard&) = delete;
    TUndoGroupGuard& operator=(const TUndoGroupGuard&) = delete;

private:
    TKRVUndoStack* log_;
};
