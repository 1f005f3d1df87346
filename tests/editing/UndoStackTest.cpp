// The undo log: steps, merging, groups, every kind of record applied both
// ways, records that cannot be applied whole, the log's file and a store
// that refuses writes, and the view's undo wiring.
#include "editing/KRVUndoStack.h"

#include "EditingFixtures.h"
#include "TestSupport.h"
#include "editing/KRVSelection.h"
#include "editing/SelectionKeys.h"
#include "files/ObjectSnapshot.h"
#include "model/AnimationItem.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Records in memory; refuses writes after a number of bytes, as a full disk does.
class TMemoryStore : public TUndoStore {
public:
    // A negative room means no limit. Otherwise as many bytes as still fit are stored and the call
    // returns false when some were left out. With room = 10 and a record of 100 bytes, 10 bytes
    // land in data, room becomes 0 and the result is false. The partial bytes stay until the
    // caller truncates.
    bool WriteAt(int64_t offset, const QByteArray& bytes) override
    {
        qsizetype n = bytes.size();
        if (room >= 0)
            n = std::min<qsizetype>(n, qsizetype(std::max<int64_t>(0, room)));
        // The buffer grows only for a write that ends past its end. A write inside it replaces
        // bytes in place and leaves the tail alone, so stale bytes stay until Truncate.
        if (data.size() < offset + n)
            data.resize(qsizetype(offset + n));
        std::copy(bytes.begin(), bytes.begin() + n, data.begin() + offset);
        if (room >= 0)
            room -= n;
        return n == bytes.size();
    }
    // A read that runs past the end returns the bytes there are, so a short result stands for
    // missing data.
    QByteArray ReadAt(int64_t offset, int64_t length) override { return data.mid(offset, length); }
    // Shortens only, and gives nothing back to room: after a refused write has used room up, later
    // writes fail too until a test sets room again.
    void Truncate(int64_t size) override
    {
        if (data.size() > size)
            data.truncate(qsizetype(size));
    }
    QString ErrorString() const override { return QStringLiteral("No space left on device"); }

    QByteArray data;
    // Bytes that still go in; -1 without a limit.
    int64_t room = -1;
};

// A class the factory cannot make again.
class TUnknownBox : public TKRVGraphicObject {
public:
    explicit TUnknownBox(TComponent* owner) : TKRVGraphicObject(owner, QStringLiteral("TUnknownBox")) {}
    // This is the name the failure message must contain when the record is applied, so it has to
    // match the text the test looks for.
    QString ClassName() const override { return QStringLiteral("TUnknownBox"); }
    void DrawObject(TCanvas&) override {}
};

struct TUndoFixture {
    TUndoFixture()
    {
        slide = new TKRVFrame(canvas.get());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1000, 800);
        sel = std::make_unique<TKRVSelection>(canvas.get());
        // The raw pointer is taken before ownership moves into the log. It is valid only as long
        // as the log lives, so no test may use store after log.reset().
        auto owned = std::make_unique<TMemoryStore>();
        store = owned.get();
        log = std::make_unique<TKRVUndoStack>(sel.get(), std::move(owned));
        // The selection holds a plain pointer to the log. The tests write through sel->WriteUndo,
        // so without this link no step would reach the log.
        sel->SetUndoStack(log.get());
        log->OnMessage = [this](const QString& m) { messages.push_back(m); };
        sel->OnSelectionAction = [this](TComponent*, uint16_t a, QPoint) { actions.push_back(a); };
    }
    // The log goes before the selection it points to, and the selection before its canvas. Doing
    // this in the body also keeps messages and actions alive meanwhile: they are declared last, so
    // plain member destruction would end them before the log and a late callback would write into
    // a dead vector.
    ~TUndoFixture()
    {
        log.reset();
        sel.reset();
        canvas.reset();
    }

    TKRVShape* AddShape(TControl* parent, QRectF r)
    {
        auto* s = new TKRVShape(canvas.get());
        s->SetParent(parent);
        s->SetBoundsRect(r);
        return s;
    }
    // Returns null both when no component has the name and when the component is not a TKRVObject.
    // Tests look objects up by name after an undo or redo that makes them anew, since the old
    // pointers are then dangling.
    TKRVObject* Find(const QString& name) const
    {
        return dynamic_cast<TKRVObject*>(canvas->FindComponent(name));
    }
    // Clearing first matters because AddOrRemoveObject can also take an object out; from an empty
    // selection each listed object goes in.
    void Select(std::initializer_list<TKRVObject*> objects)
    {
        sel->ClearSelection(true);
        for (TKRVObject* o : objects)
            sel->AddOrRemoveObject(o, false);
    }
    // One step by the calling convention: before-record, change, after-record.
    template <class F> void Step(TUndoStepType kind, std::vector<TKRVObject*> objects, F&& change)
    {
        // The third argument tells the before-record (true) from the after-record (false); the
        // fourth marks a repeat that may merge with the previous step. The list was taken by
        // value, so both records name the same objects even when the change alters the selection.
        // An empty list serves for steps on the canvas itself.
        sel->WriteUndo(kind, objects, true, false);
        change();
        sel->WriteUndo(kind, objects, false, false);
    }
    // The target is an absolute position, not a distance, and the repeat flag is off, so two moves
    // of one object stay two steps.
    void Move(TKRVObject* o, QPointF to)
    {
        Step(uMove, {o}, [&] { o->SetPosition(to); });
    }

    std::unique_ptr<TKRVCanvas> canvas = std::make_unique<TKRVCanvas>();
    TKRVFrame* slide = nullptr;
    std::unique_ptr<TKRVSelection> sel;
    TMemoryStore* store = nullptr;
    std::unique_ptr<TKRVUndoStack> log;
    std::vector<QString> messages;
    std::vector<int> actions;
};

// Little-endian bytes, as the log writes them.
struct TBytes {
    TBytes& I32(int32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
        return *this;
    }
    TBytes& F64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        data.append(b, 8);
        return *this;
    }
    TBytes& U8(uint8_t v)
    {
        data.append(char(v));
        return *this;
    }
    // The length counts UTF-16 units, not bytes, and each unit follows as a low and a high byte.
    // "G1" becomes 02 00 00 00 47 00 31 00, eight bytes. The high byte is fixed at 0, so this
    // serves Latin-1 text only.
    TBytes& Str(const char* s)
    {
        const QString q = QString::fromLatin1(s);
        I32(int32_t(q.size()));
        for (QChar c : q)
            U8(uint8_t(c.unicode())).U8(0);
        return *this;
    }
    QByteArray data;
};

} // namespace

// ------------------------------------------------------------------ steps

TEST(UndoStack, MovesUndoToTheStartAndStopAtTheEnds)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    f.Move(s, QPointF(100, 10));
    f.Move(s, QPointF(100, 200));
    // Same kind and same object, yet two steps, because neither was written as a repeat.
    ASSERT_EQ(f.log->StepCount(), 2);

    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(100, 10)));
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(10, 10)));
    EXPECT_FALSE(f.log->CanUndo());
    // With nothing left to undo the call must change nothing; the Redo at 179 checks the other end
    // in the same way.
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(10, 10)));

    f.log->Redo();
    f.log->Redo();
    EXPECT_TRUE(Near(s->Position(), QPointF(100, 200)));
    EXPECT_FALSE(f.log->CanRedo());
    f.log->Redo();
    EXPECT_TRUE(Near(s->Position(), QPointF(100, 200)));
    // The restored objects are selected.
    ASSERT_EQ(f.sel->ObjectCount(), 1);
    EXPECT_EQ(f.sel->Objects().front(), s);
}

TEST(UndoStack, ANewStepDropsWhatWasUndone)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    f.Move(s, QPointF(100, 10));
    f.Move(s, QPointF(200, 10));
    f.log->Undo();
    ASSERT_TRUE(f.log->CanRedo());
    f.Move(s, QPointF(300, 10));
    EXPECT_FALSE(f.log->CanRedo());
    // One step was still done after the undo and one was added: 1 + 1 = 2. The move to 200 is
    // gone.
    EXPECT_EQ(f.log->StepCount(), 2);
    // The new step's before-record was taken at x = 100, so undoing it lands there and not on the
    // dropped 200.
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(100, 10)));
}

TEST(UndoStack, RepeatedStepsOverTheSameObjectsMerge)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    for (int i = 1; i <= 10; ++i) {
        // Each round writes a full pair with the repeat flag set. The merged step keeps the first
        // before-record (x = 10) and the last after-record (x = 20), which is why one undo crosses
        // all ten moves.
        f.sel->WriteUndo(uMove, {s}, true, true);
        s->SetPosition(QPointF(10 + i, 10));
        f.sel->WriteUndo(uMove, {s}, false, true);
    }
    EXPECT_EQ(f.log->StepCount(), 1);
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(10, 10)));
    f.log->Redo();
    EXPECT_TRUE(Near(s->Position(), QPointF(20, 10)));

    // After an undo or redo, a repeated step starts a step of its own.
    f.sel->WriteUndo(uMove, {s}, true, true);
    s->SetPosition(QPointF(30, 10));
    f.sel->WriteUndo(uMove, {s}, false, true);
    EXPECT_EQ(f.log->StepCount(), 2);
}

TEST(UndoStack, MergingComparesObjectsNotAddresses)
{
    TUndoFixture f;
    TKRVShape* a = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    f.sel->WriteUndo(uMove, {a}, true, true);
    a->SetPosition(QPointF(11, 10));
    f.sel->WriteUndo(uMove, {a}, false, true);
    delete a;
    // A new object, quite possibly at the freed one's address.
    TKRVShape* b = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    f.sel->WriteUndo(uMove, {b}, true, true);
    b->SetPosition(QPointF(12, 10));
    f.sel->WriteUndo(uMove, {b}, false, true);
    // Matching on the pointer could fold b's move into the step of the deleted object and leave a
    // count of 1, with an undo that knows nothing of b.
    EXPECT_EQ(f.log->StepCount(), 2);
    // Another kind or other objects never merge.
    f.sel->WriteUndo(uChanged, {b}, true, true);
    b->SetWidth(60);
    f.sel->WriteUndo(uChanged, {b}, false, true);
    // The object is the same here and the repeat flag is set, so the differing kind alone keeps
    // the steps apart.
    EXPECT_EQ(f.log->StepCount(), 3);
}

TEST(UndoStack, EveryStepKeptChangesSomething)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    f.Move(s, QPointF(100, 10));
    // A change applied a second time (or a value typed again) is no step.
    for (TUndoStepType kind : {uChanged, uDataChanged, uStrokeChanged, uShadowChanged, uMetaChanged, uMove})
        f.Step(kind, {s}, [] {});
    // Setting the colour to its own value makes the before- and after-record equal. The equality
    // of the records decides, not whether a setter ran.
    f.Step(uCanvasBackground, {}, [&] { f.canvas->SetBackgroundColor(f.canvas->BackgroundColor()); });
    EXPECT_EQ(f.log->StepCount(), 1);
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(10, 10)));
    EXPECT_FALSE(f.log->CanUndo());

    // Nothing changed: what was undone can still be redone.
    f.Step(uChanged, {s}, [] {});
    // The step that was undone must outlive an empty step. Had the before-record thrown it away
    // for good, the redo would be lost although nothing changed.
    ASSERT_TRUE(f.log->CanRedo());
    f.log->Redo();
    EXPECT_TRUE(Near(s->Position(), QPointF(100, 10)));

    // Repeats that come back to where they began leave no step, and the
    // next repeat starts a step of its own.
    for (double x : {110.0, 120.0, 100.0}) {
        // The merged step starts from x = 100. After 110 and 120 it still differs from that start;
        // with the third round its after-record is 100 again, equal to its first before-record, so
        // the whole step vanishes and the count returns to 1.
        f.sel->WriteUndo(uMove, {s}, true, true);
        s->SetPosition(QPointF(x, 10));
        f.sel->WriteUndo(uMove, {s}, false, true);
    }
    EXPECT_EQ(f.log->StepCount(), 1);
    f.sel->WriteUndo(uMove, {s}, true, true);
    s->SetPosition(QPointF(130, 10));
    f.sel->WriteUndo(uMove, {s}, false, true);
    // The step with x = 130 stands alone, since the one it might have merged into no longer
    // exists. Undoing it therefore goes to 100, not to 10.
    EXPECT_EQ(f.log->StepCount(), 2);
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(100, 10)));
    // Puts x back to 130 with both steps done, the state the group checks start from.
    f.log->Redo();

    // Inside a group, a step that changes nothing stays with the group
    // (undoing the group may need it); a group that changes nothing goes.
    f.sel->GroupUndo(2);
    f.Step(uChanged, {s}, [] {});
    f.Step(uMove, {s}, [] {});
    f.sel->GroupUndo(0);
    // Both steps in the group are empty, so the group adds nothing and the count stays 2.
    EXPECT_EQ(f.log->StepCount(), 2);
    f.sel->GroupUndo(2);
    f.Step(uChanged, {s}, [] {});
    f.Move(s, QPointF(140, 10));
    f.sel->GroupUndo(0);
    // The empty step counts here because the move beside it keeps the group alive: 2 + 2 = 4. One
    // undo then takes both, which leaves 2 steps done.
    EXPECT_EQ(f.log->StepCount(), 4);
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(130, 10)));
    EXPECT_EQ(f.log->StepsDone(), 2);
    f.log->Redo();

    // A rename that keeps the name is no step either.
    s->SetOldName(s->Name());
    // A rename is logged by one after-record written when the name has already changed; the name
    // before it comes from OldName. With both names equal there is nothing to undo.
    f.sel->WriteUndo(uNameChanged, {s}, false, false);
    EXPECT_EQ(f.log->StepCount(), 4);
    // The records of the steps dropped are written over: the file keeps
    // only what the steps hold.
    f.Step(uChanged, {s}, [] {});
    // The size is measured after one empty step, because a dropped record may still lie behind the
    // last kept one. Twenty more must reuse that same space; appending would make the store grow
    // each round.
    const qsizetype size = f.store->data.size();
    for (int i = 0; i < 20; ++i)
        f.Step(uChanged, {s}, [] {});
    EXPECT_EQ(f.store->data.size(), size);
}

TEST(UndoStack, ABeforeRecordWithoutItsAfterRecordIsDropped)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    f.Move(s, QPointF(100, 10));
    // An operation that stopped after its before-record.
    f.sel->WriteUndo(uChanged, {s}, true, false);
    s->SetPosition(QPointF(150, 10));
    // The open before-record does not count as a step, so only the finished move is reported.
    EXPECT_EQ(f.log->StepCount(), 1);
    ASSERT_TRUE(f.log->CanUndo());
    // Undo discards the open record and takes back the move before it. The position goes from 150
    // straight to 10, since the change to 150 was never completed as a step.
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(10, 10)));

    // Also when the next step starts instead.
    f.log->Redo();
    f.sel->WriteUndo(uChanged, {s}, true, false);
    f.Move(s, QPointF(300, 10));
    // The move's before-record pushes out the abandoned one. Pairing the move's after-record with
    // it would have given a step of the wrong kind.
    EXPECT_EQ(f.log->StepCount(), 2);
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(100, 10)));
    // An after-record alone writes nothing.
    f.sel->WriteUndo(uMove, {s}, false, false);
    // One of the two steps was undone just before, and the lone after-record neither adds a step
    // nor moves the place in the log.
    EXPECT_EQ(f.log->StepsDone(), 1);
}

TEST(UndoStack, GroupsAreUndoneAndRedoneAsOne)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    // A nonzero argument opens a level and 0 closes one. The depth here runs 1, 2, 1, 0 and stays
    // 0 at the surplus close, so the move to 50 lies outside the group.
    f.sel->GroupUndo(2);
    f.Move(s, QPointF(20, 10));
    f.sel->GroupUndo(1); // nested: still one group
    f.Move(s, QPointF(30, 10));
    f.sel->GroupUndo(0);
    f.Move(s, QPointF(40, 10));
    f.sel->GroupUndo(0);
    f.sel->GroupUndo(0); // never below 0
    EXPECT_EQ(f.log->GroupDepth(), 0);
    f.Move(s, QPointF(50, 10));

    // The first undo takes the single move 50 to 40; the second takes the three grouped moves at
    // once, 40 to 10, including the one made after the inner level closed.
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(40, 10)));
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(10, 10)));
    EXPECT_FALSE(f.log->CanUndo());
    f.log->Redo();
    EXPECT_TRUE(Near(s->Position(), QPointF(40, 10)));
    f.log->Redo();
    EXPECT_TRUE(Near(s->Position(), QPointF(50, 10)));
}

TEST(UndoStack, AnExceptionClosesTheGroupGuard)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    try {
        // The guard needs a name: an unnamed temporary would close the group at the end of this
        // statement. As a local it is destroyed while the exception unwinds, before the catch
        // block runs.
        TUndoGroupGuard group(f.sel->UndoStack(), 2);
        f.Move(s, QPointF(20, 10));
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(f.log->GroupDepth(), 0);
    f.Move(s, QPointF(30, 10));
    f.log->Undo();
    // The later move is a step by itself. Had the group stayed open, it would have joined the move
    // before it and one undo would have gone back to 10.
    EXPECT_TRUE(Near(s->Position(), QPointF(20, 10)));
    // A bracket left open by a caller without the guard closes at Undo.
    f.sel->GroupUndo(2);
    f.log->Undo();
    EXPECT_EQ(f.log->GroupDepth(), 0);
}

// ------------------------------------------------------------ kinds of records

TEST(UndoStack, AddIsTakenBackAndMadeAgainWithClassNameAndProperties)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 20, 50, 60));
    s->SetName(QStringLiteral("Box7"));
    s->SetFillColor(0xFF123456);
    s->SetRotationAngle(30);
    f.Select({s});
    // An add has just one record, written with the before flag once the object is complete,
    // because redo rebuilds the object from it. The step counts at once, without an after-record.
    f.sel->WriteUndo(uAdd, f.sel->Objects(), true, false);
    ASSERT_EQ(f.log->StepCount(), 1);

    // Undo frees the object while it is selected (the sanitizers watch).
    f.log->Undo();
    EXPECT_EQ(f.Find(QStringLiteral("Box7")), nullptr);
    EXPECT_TRUE(f.sel->IsEmpty());

    f.log->Redo();
    // s was freed by the undo, so the object is found by name and compared by its properties.
    auto* again = dynamic_cast<TKRVShape*>(f.Find(QStringLiteral("Box7")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ClassName(), QStringLiteral("TKRVShape"));
    EXPECT_EQ(again->Parent(), f.slide);
    EXPECT_EQ(again->FillColor(), 0xFF123456u);
    EXPECT_TRUE(Near(again->RotationAngle(), 30));
    EXPECT_TRUE(Near(again->BoundsRect(), QRectF(10, 20, 50, 60)));
    ASSERT_EQ(f.sel->ObjectCount(), 1);
    // The selection must hold the newly made object, not the address of the freed one.
    EXPECT_EQ(f.sel->Objects().front(), again);
}

TEST(UndoStack, DeleteIsUndoneWithChildrenAndSelectedInTreeOrder)
{
    TUndoFixture f;
    auto* g = new TKRVGroup(f.canvas.get());
    g->SetParent(f.slide);
    TKRVShape* a = f.AddShape(g, QRectF(0, 0, 20, 20));
    TKRVShape* b = f.AddShape(g, QRectF(30, 0, 20, 20));
    TKRVShape* c = f.AddShape(f.slide, QRectF(100, 0, 20, 20));
    g->UpdateSize();
    const QString gn = g->Name(), an = a->Name(), bn = b->Name(), cn = c->Name();
    // c is put in first although g comes earlier in the slide, so that selection order and tree
    // order differ in the checks below.
    f.Select({c, g});
    // The record has to be written while the objects still exist, since undo rebuilds them from
    // it. No after-record follows: the step is complete with this one.
    f.sel->WriteUndo(uDelete, f.sel->Objects(), true, false);
    // The list is copied because clearing the selection empties it, and the selection is cleared
    // before the deletes so that it never points at freed objects.
    const std::vector<TKRVObject*> doomed = f.sel->Objects();
    f.sel->ClearSelection(true);
    for (TKRVObject* o : doomed)
        delete o;

    f.log->Undo();
    auto* g2 = f.Find(gn);
    ASSERT_NE(g2, nullptr);
    ASSERT_NE(f.Find(an), nullptr);
    // Only g and c were listed; a and b return because they are recorded as part of the group, and
    // their order within it is kept too.
    EXPECT_EQ(f.Find(an)->Parent(), g2);
    EXPECT_EQ(f.Find(bn)->Parent(), g2);
    EXPECT_LT(f.Find(an)->Index(), f.Find(bn)->Index());
    EXPECT_EQ(f.Find(cn)->Parent(), f.slide);
    ASSERT_EQ(f.sel->ObjectCount(), 2);
    EXPECT_EQ(f.sel->Objects()[0], g2);
    EXPECT_EQ(f.sel->Objects()[1], f.Find(cn));

    f.log->Redo();
    EXPECT_EQ(f.Find(gn), nullptr);
    EXPECT_EQ(f.Find(an), nullptr);
    EXPECT_EQ(f.Find(cn), nullptr);
    EXPECT_TRUE(f.sel->IsEmpty());
}

TEST(UndoStack, GroupAndUngroupRoundTripsKeepTheNameAndTheCanvasAsParent)
{
    TUndoFixture f;
    // Directly on the canvas: the recorded parent is the canvas itself.
    TKRVShape* a = f.AddShape(f.canvas.get(), QRectF(0, 0, 20, 20));
    TKRVShape* b = f.AddShape(f.canvas.get(), QRectF(50, 50, 20, 20));
    std::vector<TKRVObject*> list{a, b};
    f.sel->WriteUndo(uGroup, list, true, false);
    // GroupObjects changes the list: it goes in holding a and b and comes out holding the new
    // group. The same variable thus gives the before-record the members and the after-record the
    // group.
    f.canvas->GroupObjects(list);
    f.sel->WriteUndo(uGroup, list, false, false);
    TKRVObject* group = list.front();
    const QString name = group->Name();

    f.log->Undo();
    EXPECT_EQ(f.Find(name), nullptr);
    // a and b themselves survive grouping and undo, so their pointers stay good. The group is the
    // object that goes, and it has to be looked up by name after each pass.
    EXPECT_EQ(a->Parent(), f.canvas.get());
    EXPECT_EQ(b->Parent(), f.canvas.get());
    EXPECT_TRUE(Near(b->BoundsRect(), QRectF(50, 50, 20, 20)));
    EXPECT_EQ(f.sel->ObjectCount(), 2);

    f.log->Redo();
    auto* again = dynamic_cast<TKRVGroup*>(f.Find(name));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Parent(), f.canvas.get());
    EXPECT_EQ(a->Parent(), again);
    EXPECT_EQ(b->Parent(), again);
    // Inside the group b's own coordinates are relative to the group, so the place on the canvas
    // is compared in absolute coordinates, with a tolerance of 1e-3 for rounding.
    EXPECT_TRUE(Near(b->LocalToAbsolute(QPointF(0, 0)), f.canvas->LocalToAbsolute(QPointF(50, 50)), 1e-3));
    ASSERT_EQ(f.sel->ObjectCount(), 1);
    EXPECT_EQ(f.sel->Objects().front(), again);

    // Ungrouping the group again, undone at once (the group is only released).
    std::vector<TKRVObject*> ungroup{again};
    f.sel->WriteUndo(uUngroup, ungroup, true, false);
    f.canvas->UngroupObjects(ungroup);
    // The after-record of an ungroup names the freed members, the reverse of grouping. They are
    // also what redo selects, hence the count of 2 at the end.
    std::vector<TKRVObject*> freed{a, b};
    f.sel->WriteUndo(uUngroup, freed, false, false);
    EXPECT_EQ(a->Parent(), f.canvas.get());
    f.log->Undo();
    auto* regrouped = dynamic_cast<TKRVGroup*>(f.Find(name));
    ASSERT_NE(regrouped, nullptr);
    // A lookup by name could meet the old group, which is released but not yet gone. Undo has to
    // supply one that stays.
    EXPECT_FALSE(regrouped->IsReleased());
    EXPECT_EQ(a->Parent(), regrouped);
    f.log->Redo();
    EXPECT_EQ(a->Parent(), f.canvas.get());
    EXPECT_EQ(f.sel->ObjectCount(), 2);
    // Queued events run while the canvas is still alive, so work left behind by the release meets
    // these objects before the fixture goes.
    QCoreApplication::processEvents();
}

TEST(UndoStack, RenamingIsUndoneAndRedone)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(0, 0, 20, 20));
    s->SetName(QStringLiteral("Before"));
    // The rename record takes the earlier name from here, so it must be set before the name
    // changes.
    s->SetOldName(QStringLiteral("Before"));
    // A link and a trigger that name the element follow it both ways.
    TKRVShape* link = f.AddShape(f.slide, QRectF(30, 0, 20, 20));
    link->SetHref(QStringLiteral("#Before"));
    auto* item = new TKRVAnimationItem;
    item->Trigger = QStringLiteral("Before");
    link->AddAnimationItem(item);
    // The rename has already rewritten the link and the trigger when the record is written. Undo
    // therefore has to turn the references back as well as the name.
    ASSERT_TRUE(f.canvas->RenameObject(s, QStringLiteral("After"), true));
    EXPECT_EQ(link->Href(), QStringLiteral("#After"));
    f.sel->WriteUndo(uNameChanged, {s}, false, false);
    f.log->Undo();
    EXPECT_EQ(s->Name(), QStringLiteral("Before"));
    EXPECT_EQ(link->Href(), QStringLiteral("#Before"));
    EXPECT_EQ(item->Trigger, QStringLiteral("Before"));
    f.log->Redo();
    EXPECT_EQ(s->Name(), QStringLiteral("After"));
    EXPECT_EQ(link->Href(), QStringLiteral("#After"));
    EXPECT_EQ(item->Trigger, QStringLiteral("After"));
}

TEST(UndoStack, BackgroundUndoLeavesTheSelectionEmpty)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(0, 0, 20, 20));
    f.Select({s});
    // The change concerns the canvas alone, yet the selected shape is passed along, so the checks
    // below show that undo does not select it again.
    f.Step(uCanvasBackground, f.sel->Objects(), [&] {
        f.canvas->SetBackgroundColor(0xFF336699);
        f.canvas->SetBackgroundMode(TKRVCanvas::TBackgroundMode::Tile);
        f.canvas->SetBackgroundOpacity(0.5f);
    });
    // Selecting again makes sure there is something for the undo to clear; without it an empty
    // selection would prove nothing.
    f.Select({s});
    // Cleared so that the code searched for below can only come from the undo, not from the
    // selecting above.
    f.actions.clear();
    f.log->Undo();
    EXPECT_EQ(f.canvas->BackgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(f.canvas->BackgroundMode(), TKRVCanvas::TBackgroundMode::Fill);
    EXPECT_FLOAT_EQ(f.canvas->BackgroundOpacity(), 1.f);
    EXPECT_TRUE(f.sel->IsEmpty());
    EXPECT_NE(std::find(f.actions.begin(), f.actions.end(), 23), f.actions.end());
}

TEST(UndoStack, StylesKeepOpaqueWhiteApartFromNotSet)
{
    TUndoFixture f;
    TKRVCanvasColorScheme& scheme = f.canvas->ColorScheme();
    // These fields are 64 bits wide: -1 is "not set" and 0xFFFFFFFF is opaque white. Cut to 32
    // bits both have the same bits, so a record must keep them apart by other means. One colour
    // goes from unset to white and the other the opposite way, which tests both directions in undo
    // and redo.
    scheme.BodyColor = -1;
    scheme.HeadingColor = 0xFFFFFFFF;
    f.Step(uCanvasStyles, {}, [&] {
        scheme.BodyColor = 0xFFFFFFFF;
        scheme.HeadingColor = -1;
        scheme.BodyFont = QStringLiteral("DejaVu Sans");
        scheme.Stylesets[1].Thickness = 3.5f;
    });
    f.log->Undo();
    EXPECT_EQ(scheme.BodyColor, -1);
    EXPECT_EQ(scheme.HeadingColor, int64_t(0xFFFFFFFF));
    EXPECT_TRUE(scheme.BodyFont.isEmpty());
    f.log->Redo();
    EXPECT_EQ(scheme.BodyColor, int64_t(0xFFFFFFFF));
    EXPECT_EQ(scheme.HeadingColor, -1);
    EXPECT_FLOAT_EQ(scheme.Stylesets[1].Thickness, 3.5f);
}

TEST(UndoStack, CanvasSizeAndBackgroundPictureComeBack)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(0, 0, 20, 20));
    f.canvas->SetSize(1000, 800);
    QRectF oldRect, newRect;
    // Set after the first SetSize, and overwritten by each call, so the rectangles hold the last
    // resize, the one made by the undo.
    f.canvas->OnCanvasAutosize = [&](TComponent*, const QRectF& o, const QRectF& n) {
        oldRect = o;
        newRect = n;
    };
    f.Step(uCanvasSized, {s}, [&] {
        f.canvas->SetSize(1200, 900);
        s->SetPosition(QPointF(100, 100));
    });
    f.log->Undo();
    EXPECT_TRUE(Near(f.canvas->Width(), 1000));
    EXPECT_TRUE(Near(s->Position(), QPointF(0, 0)));
    // For the callback the undo is a resize like any other: the old size is the larger 1200 by 900
    // and the new one is 1000 by 800.
    EXPECT_TRUE(Near(oldRect, QRectF(0, 0, 1200, 900)));
    EXPECT_TRUE(Near(newRect, QRectF(0, 0, 1000, 800)));

    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    {
        // The buffer lives in its own scope, so it is closed before png is read.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        picture.save(&b, "PNG");
    }
    f.Step(uCanvasBackgroundImage, {}, [&] {
        f.canvas->BackgroundImageData() = png;
        f.canvas->SetBackgroundImageName(QStringLiteral("back.png"));
        // The image list keeps the address of the canvas's own data, not a copy, so the picture
        // must be in place and must not move while it is registered.
        f.canvas->RegisterImage(&f.canvas->BackgroundImageData(), QStringLiteral("back.png"));
    });
    f.log->Undo();
    EXPECT_TRUE(f.canvas->BackgroundImageName().isEmpty());
    EXPECT_TRUE(f.canvas->Images().empty());
    f.log->Redo();
    EXPECT_EQ(f.canvas->BackgroundImageData(), png);
    EXPECT_EQ(f.canvas->BackgroundImage().Width(), 4);
    ASSERT_EQ(f.canvas->Images().size(), 1u);
    // Compares addresses on purpose: after a redo the entry has to point at the canvas's data
    // again. Equal bytes in another buffer would not do.
    EXPECT_EQ(f.canvas->Images().front().Data, &f.canvas->BackgroundImageData());
}

TEST(UndoStack, WholeDocumentRecordsReplaceTheDocument)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 20, 20));
    s->SetName(QStringLiteral("Kept"));
    f.Select({s});
    // The record names the selected objects itself: any list will do.
    f.Step(uAllObjects, {}, [&] {
        // The selection is emptied before Clear frees the objects; otherwise it would keep
        // dangling pointers.
        f.sel->ClearSelection(true);
        f.canvas->Clear();
        auto* other = new TKRVShape(f.canvas.get());
        other->SetName(QStringLiteral("Other"));
        f.Select({other});
    });
    f.log->Undo();
    // s and f.slide were freed by Clear and the undo made new objects, so from here on the
    // document is reached by names and by the frame list alone.
    ASSERT_NE(f.Find(QStringLiteral("Kept")), nullptr);
    EXPECT_EQ(f.Find(QStringLiteral("Other")), nullptr);
    EXPECT_EQ(f.canvas->Frames().size(), 1u);
    ASSERT_EQ(f.sel->ObjectCount(), 1);
    EXPECT_EQ(f.sel->Objects().front()->Name(), QStringLiteral("Kept"));
    f.log->Redo();
    EXPECT_EQ(f.Find(QStringLiteral("Kept")), nullptr);
    EXPECT_NE(f.Find(QStringLiteral("Other")), nullptr);
}

TEST(UndoStack, ADamagedWholeDocumentRecordLeavesTheDocumentAndReports)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 20, 20));
    s->SetName(QStringLiteral("Kept"));
    f.Step(uAllObjects, {}, [&] { s->SetName(QStringLiteral("Renamed")); });
    // Spoil the document inside the before-record: past the header and its
    // length lies the zip container.
    const QByteArray record = f.log->BeforeRecord(0);
    // Makes sure that the range spoiled below is not empty.
    ASSERT_GT(record.size(), 100);
    // The record's own bytes are searched for in the store to find its offset, so the test need
    // not know how the log lays out its file.
    const int64_t at = f.store->data.indexOf(record);
    ASSERT_GE(at, 0);
    // The first 12 and the last 8 bytes stay whole. In a record of 200 bytes offsets 12 to 191 are
    // overwritten. The lengths still fit, so the failure comes from the content and not from a
    // record that looks cut short.
    for (int64_t i = at + 12; i < at + record.size() - 8; ++i)
        f.store->data[qsizetype(i)] = char(0x5A);
    f.log->Undo();
    // The pointer still being valid is the point: the record must prove unreadable before the
    // present document is cleared, or the user would lose both.
    EXPECT_EQ(f.Find(QStringLiteral("Renamed")), s);
    EXPECT_EQ(s->Parent(), f.slide);
    EXPECT_EQ(f.messages.size(), 1u);
}

TEST(UndoStack, AnEntryOfAnUnknownClassIsSkippedAndTheRestApplies)
{
    TUndoFixture f;
    auto* unknown = new TUnknownBox(f.canvas.get());
    unknown->SetParent(f.slide);
    TKRVShape* known = f.AddShape(f.slide, QRectF(10, 10, 20, 20));
    known->SetFillColor(0xFF00FF00);
    const QString name = known->Name();
    // The unknown object stands first, so the shape can be read only if the failed entry is passed
    // over by its full length.
    f.sel->WriteUndo(uDelete, {unknown, known}, true, false);
    delete unknown;
    delete known;
    f.log->Undo();
    auto* again = dynamic_cast<TKRVShape*>(f.Find(name));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FillColor(), 0xFF00FF00u);
    // One message for the one failed entry; the shape that was restored adds none.
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_TRUE(f.messages.front().contains(QStringLiteral("Error: TUnknownBox object not created")));
}

TEST(UndoStack, TheMoveRecordBytesArePinned)
{
    TUndoFixture f;
    auto* g = new TKRVGroup(f.canvas.get());
    g->SetName(QStringLiteral("G1"));
    g->SetBounds(10, 20, 30, 40);
    f.Move(g, QPointF(15, 25));
    // Read after the move, which leaves the index alone, so it equals the value in the
    // before-record.
    const int32_t index = g->Index();

    // Snapshot 9 (position and shadow) of a group lying on the canvas.
    TBytes snapshot;
    // The sizes add up to the 76 checked below: 1 + 4 + 6 * 8 + 2 * 4 = 61 in this line, 6 in the
    // next, 8 + 1 in the last. The coordinates are those from before the move.
    snapshot.U8(9).Str("").F64(10).F64(20).F64(30).F64(40).F64(1).F64(0).I32(index).I32(-1);
    snapshot.U8(0).U8(g->ClipChildren() ? 1 : 0).U8(1).U8(g->Magnetic() ? 1 : 0).U8(g->Display() ? 1 : 0).U8(0);
    snapshot.F64(1).U8(0);
    TBytes expected;
    // The header is 0, the step kind and the object count; then come the name, the snapshot's
    // length and the snapshot: 12 + 8 + 4 + 76 = 100 bytes. The kind is a plain number here, so
    // renumbering the step kinds also fails this test.
    expected.I32(0).I32(1).I32(1).Str("G1").I32(int32_t(snapshot.data.size()));
    expected.data.append(snapshot.data);
    EXPECT_EQ(f.log->BeforeRecord(0).toHex(' '), expected.data.toHex(' '));
    EXPECT_EQ(snapshot.data.size(), 76);
}

// The snapshots go straight into the record; the bytes stay those of a
// length and the snapshot as the snapshot writer writes it on its own.
TEST(UndoStack, AChangedRecordHoldsEachSnapshotAsItsWriterWritesIt)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    auto* picture = new TKRVImage(f.canvas.get());
    picture->SetParent(f.slide);
    QImage pixels(64, 48, QImage::Format_ARGB32);
    pixels.fill(0x80FF2040);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pixels.save(&png, "PNG"));
    ASSERT_TRUE(picture->LoadFromData(png.data(), QStringLiteral("pixels.png")));
    f.sel->WriteUndo(uChanged, {s, picture}, true, false);
    // Without a real change the two records would be equal and the step would be dropped, leaving
    // no record to read.
    s->SetWidth(60);
    f.sel->WriteUndo(uChanged, {s, picture}, false, false);

    TBytes expected;
    expected.I32(0).I32(int32_t(uChanged)).I32(2);
    // Same order as in the list given to WriteUndo. The snapshots are written from the present
    // state, so they match the after-record and not the before-record.
    for (TKRVObject* o : std::initializer_list<TKRVObject*>{s, picture}) {
        QBuffer snapshot;
        snapshot.open(QIODevice::WriteOnly);
        ASSERT_TRUE(WriteObjectSnapshot(snapshot, o, pAll));
        expected.Str(o->Name().toLatin1().constData()).I32(int32_t(snapshot.data().size()));
        expected.data.append(snapshot.data());
    }
    EXPECT_EQ(f.log->AfterRecord(0), expected.data);
    // A rough check that the picture's data went into the record and not merely its name.
    EXPECT_GT(expected.data.size(), png.data().size());
}

// ---------------------------------------------------------------- the file

namespace {

// The files of this process that lie in folder and that no folder names any
// more (link count 0): they go when the process ends, however it ends.
int NamelessFilesIn(const QString& folder)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed: the links of unlinked files lead to no existing path, and QDir lists
    // such broken links only with that flag.
    for (const QString& entry : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        // For an unlinked file the system still gives a path in its old folder, with a note that
        // it is deleted, so the folder can be told from the start of the text.
        const QString target = QFile::symLinkTarget(fds.filePath(entry));
        struct stat st {};
        // The slash keeps a folder "undo" from matching "undo2". The state is asked of the
        // descriptor, since the path no longer leads to the file. The descriptor opened for the
        // listing itself is closed by now and drops out here.
        if (target.startsWith(folder + QLatin1Char('/')) && ::fstat(entry.toInt(), &st) == 0 && S_ISREG(st.st_mode)
            && st.st_nlink == 0)
            ++count;
    }
    return count;
}

QStringList EntriesOf(const QString& folder)
{
    // Hidden and System are included so that a dot file or a broken link left behind would show up
    // too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(UndoTempFile, NoFolderNamesTheFileAndItsFolderIsTheUsersAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder of ours that others may enter is closed to them.
    const QString folder = dir.filePath(QStringLiteral("undo"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Set by chmod because the mode given by mkdir depends on the umask of the process; the folder
    // must be open to others at the start for the check to mean anything.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    std::unique_ptr<TUndoTempFile> file = TUndoTempFile::CreateFresh(folder);
    EXPECT_EQ(file->Folder(), folder);
    struct stat st {};
    // lstat does not follow links, so the mode is that of the folder itself.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(EntriesOf(folder), QStringList());
    EXPECT_EQ(NamelessFilesIn(folder), 1);

    EXPECT_TRUE(file->WriteAt(0, QByteArray("abcdef")));
    EXPECT_EQ(file->ReadAt(2, 3), QByteArray("cde"));
    file->Truncate(2);
    // Six bytes are asked for and two are left, so the read comes back short instead of failing or
    // padding.
    EXPECT_EQ(file->ReadAt(0, 6), QByteArray("ab"));
    // Destroying the object closes the last descriptor, and with no name left the system frees the
    // file.
    file.reset();
    EXPECT_EQ(NamelessFilesIn(folder), 0);

    // A missing folder is made private; a symbolic link in the folder's
    // place and a file in the way are refused.
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    file = TUndoTempFile::CreateFresh(fresh);
    ASSERT_EQ(::lstat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(fresh, link));
    // The link leads to a folder that would itself be accepted, so the refusal is due to the link
    // and not to its target.
    EXPECT_THROW(TUndoTempFile::CreateFresh(link), EUndoFileError);
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(TUndoTempFile::CreateFresh(blocker.fileName()), EUndoFileError);
    // A path below a plain file cannot be made, so this covers the failure to create the folder.
    EXPECT_THROW(TUndoTempFile::CreateFresh(blocker.fileName() + QStringLiteral("/undo")), EUndoFileError);
}

// The way of file systems without nameless files: a named file, unlinked as
// soon as it is open.
TEST(UndoTempFile, TheNamedWayRefusesPlantedNamesAndKeepsNoName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString planted = dir.filePath(QStringLiteral("planted.tmp"));
    {
        QFile f(planted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    // The target does not exist. Creating a file through the link would make it, which the check
    // further down would notice.
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link.tmp"))));
    const QStringList names{QStringLiteral("planted.tmp"), QStringLiteral("link.tmp"), QStringLiteral("fresh.tmp")};
    int next = 0;
    // The names are handed out in turn: the first two are taken, by a file and by a link, and the
    // third is free. A fourth request would run past the list, so the loop has to stop at the
    // first success.
    std::unique_ptr<TUndoTempFile> file = TUndoTempFile::CreateFresh(dir.path(), [&] { return names[next++]; });
    EXPECT_EQ(next, 3);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("fresh.tmp"))));
    EXPECT_EQ(NamelessFilesIn(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(target));
    QFile plantedFile(planted);
    ASSERT_TRUE(plantedFile.open(QIODevice::ReadOnly));
    // The file that was in the way was neither emptied nor written to.
    EXPECT_EQ(plantedFile.readAll(), QByteArray("mine"));

    EXPECT_TRUE(file->WriteAt(0, QByteArray("abcdef")));
    EXPECT_EQ(file->ReadAt(1, 2), QByteArray("bc"));
    file.reset();
    EXPECT_EQ(NamelessFilesIn(dir.path()), 0);
}

TEST(UndoStack, AStoreThatRefusesWritesDropsTheStepAndKeepsTheLogUsable)
{
    TUndoFixture f;
    TKRVShape* s = f.AddShape(f.slide, QRectF(10, 10, 50, 50));
    f.Move(s, QPointF(20, 10));
    // Size after the last good step, the length the store must be cut back to after each failed
    // write.
    const qsizetype good = f.store->data.size();

    // Half a record goes in, then the disk is full.
    f.store->room = 10;
    f.Move(s, QPointF(30, 10));
    // Repeats are tried as well: a failed one must neither add a step nor alter the after-record
    // of the good step before it.
    for (int i = 0; i < 5; ++i) {
        f.sel->WriteUndo(uMove, {s}, true, true);
        s->SetPosition(QPointF(31 + i, 10));
        f.sel->WriteUndo(uMove, {s}, false, true);
    }
    EXPECT_TRUE(Near(s->Position(), QPointF(35, 10))); // the change itself stays
    EXPECT_EQ(f.log->StepCount(), 1);
    EXPECT_EQ(f.store->data.size(), good); // the half record is cut off
    ASSERT_EQ(f.messages.size(), 1u);       // said once
    EXPECT_TRUE(f.messages.front().contains(QStringLiteral("No space left on device")));

    f.store->room = -1;
    f.Move(s, QPointF(40, 10));
    EXPECT_EQ(f.log->StepCount(), 2);
    f.log->Undo();
    // The step after the failures was recorded from x = 35. The undo before it jumps from 35 to
    // 10, because the moves in between were never logged and the first step restores the state in
    // its own before-record.
    EXPECT_TRUE(Near(s->Position(), QPointF(35, 10)));
    f.log->Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(10, 10)));

    // Once a record went through, the next failure is said again.
    f.log->Redo();
    f.log->Redo();
    // Not even one byte fits now, the other case beside the partial write above.
    f.store->room = 0;
    f.Move(s, QPointF(50, 10));
    ASSERT_EQ(f.messages.size(), 2u);
    EXPECT_TRUE(f.messages.back().contains(QStringLiteral("No space left on device")));
    // The failed step is not counted, and the two steps redone just before are kept.
    EXPECT_EQ(f.log->StepCount(), 2);
}

// ---------------------------------------------------------------- the view

TEST(ViewUndo, ArrowKeysAndDragsReachTheViewsLog)
{
    // Catches the messages of the view, so that the end of the test can assert that there were
    // none.
    TMessageCatcher messages;
    TfrmVIEW view(1000, 800, 96);
    auto* sel = dynamic_cast<TKRVSelection*>(view.Selector());
    ASSERT_NE(sel, nullptr);
    ASSERT_NE(view.UndoStack(), nullptr);
    EXPECT_EQ(sel->UndoStack(), view.UndoStack());
    int stateChanges = 0;
    QObject::connect(&view, &TfrmVIEW::undoStateChanged, [&] { ++stateChanges; });

    auto* slide = new TKRVFrame(view.CNV());
    slide->SetIsFrame(true);
    slide->SetBounds(0, 0, 1000, 800);
    auto* s = new TKRVShape(view.CNV());
    s->SetParent(slide);
    s->SetBounds(100, 100, 30, 30);
    sel->AddOrRemoveObject(s, false);

    // A held key: one step.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(HandleSelectionKey(*sel, Qt::Key_Right, 0));
    EXPECT_TRUE(Near(s->Position(), QPointF(110, 100)));
    EXPECT_EQ(view.UndoStack()->StepCount(), 1);
    // A drag: the move step opened and closed by the gesture state.
    sel->SetSelectionModStarted(true);
    // The before-record has to come from this call, as the test itself writes only the
    // after-record, and an after-record alone makes no step.
    s->SetPosition(QPointF(200, 200));
    sel->WriteUndo(uMove, sel->Objects(), false, false);
    sel->SetSelectionModStarted(false);
    EXPECT_EQ(view.UndoStack()->StepCount(), 2);
    EXPECT_GT(stateChanges, 0);

    // Takes back the drag alone: the key moves are a step of their own and remain, hence 110.
    view.Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(110, 100)));
    EXPECT_TRUE(view.AnyChanges());
    view.Undo();
    EXPECT_TRUE(Near(s->Position(), QPointF(100, 100)));
    EXPECT_FALSE(view.CanUndo());
    view.Redo();
    EXPECT_TRUE(Near(s->Position(), QPointF(110, 100)));
    // Of the two steps undone only the key moves were redone, so the drag is still waiting.
    EXPECT_TRUE(view.CanRedo());
    EXPECT_TRUE(messages.messages.empty());
}

TEST(ViewUndo, TheViewsFileIsNamedNowhereAndGoesWithTheView)
{
    const QString folder = TUndoTempFile::PrivateFolder();
    {
        TfrmVIEW view(1000, 800, 96);
        ASSERT_NE(view.UndoStack(), nullptr);
        EXPECT_EQ(view.UndoStack()->Folder(), folder);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // The count covers the whole process, so it is 1 only while no other view with a log in
        // this folder is alive.
        EXPECT_EQ(NamelessFilesIn(folder), 1);
        // Other entries may lie in the folder; only a name with this prefix counts as a failure.
        for (const QString& entry : EntriesOf(folder))
            EXPECT_FALSE(entry.startsWith(QStringLiteral("pictova-undo-"))) << entry.toStdString();
    }
    // Checked after the inner scope has ended, when the view and its log are gone.
    EXPECT_EQ(NamelessFilesIn(folder), 0);
}
