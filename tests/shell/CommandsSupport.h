#pragma once
// A shown main window with one new document whose slide is emptied, scripted
// side panels and a scripted position dialog, for the command and control
// state tests.
#include "ShellTestSupport.h"

#include "shell/ControlState.h"
#include "shell/FormatPanes.h"
#include "shell/MainCommands.h"
#include "shell/ShellDialogs.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"

#include <QAction>
#include <QTabWidget>
#include <vector>

class TRecordingPanes : public FormatPanes {
public:
    std::vector<TFormatPaneKind> shown;
    std::vector<int> toggled;
    int refreshes = 0;
    void Create(QWidget*, TfrmMAIN*) override {}
    void Show(TFormatPaneKind kind, QObject*) override { shown.push_back(kind); }
    void Refresh() override { ++refreshes; }
    int QuickFormatHeight() const override { return 0; }
    int AniDetailsHeight() const override { return 0; }
    QString ColorTheme() const override { return QString(); }
    // Notes the tag and reports success, whatever the tag is.
    bool ToggleTextFormat(int tag) override
    {
        toggled.push_back(tag);
        return true;
    }
    TFormatPaneKind Last() const { return shown.empty() ? TFormatPaneKind::None : shown.back(); }
};

// Only the position dialog is on offer. Its answer is given again on each run until a test changes
// it.
class TPositionDialogs : public ShellDialogs {
public:
    TPositionResult answer;
    int runs = 0;
    bool Offers(TShellDialog d) const override { return d == TShellDialog::Position; }
    bool RunPreferences(QWidget*, TUserdata&) override { return false; }
    void RunAbout(QWidget*, int) override {}
    // Answers at once, so closing a changed document neither blocks nor saves.
    TConfirmCloseResult RunConfirmClose(QWidget*, const TConfirmCloseRequest&) override
    {
        return {TConfirmCloseAnswer::DontSave, false};
    }
    TPositionResult RunPosition(QWidget*, TfrmVIEW*, bool) override
    {
        ++runs;
        return answer;
    }
};

struct TCommandsFixture : TWindowFixture {
    TRecordingPanes* panes;
    TPositionDialogs* dialogs;
    TfrmMAIN* w = nullptr;
    TfrmVIEW* view = nullptr;
    TKRVObject* slide = nullptr;

    // Without a document, view and slide stay null, and Selection, Shape and Select must not be
    // called before NewDocument.
    explicit TCommandsFixture(bool withDocument = true)
    {
        auto p = std::make_unique<TRecordingPanes>();
        // The pointer has to be taken before the move below empties p.
        panes = p.get();
        services.panes = std::move(p);
        auto d = std::make_unique<TPositionDialogs>();
        dialogs = d.get();
        services.dialogs = std::move(d);
        // Comes after both services are set, so the window is made with them in place.
        w = &Shown(1000, 700);
        if (withDocument)
            NewDocument();
    }
    ~TCommandsFixture()
    {
        if (!w)
            return;
        // Clears the change marks while the window still exists, as the base fixture is torn down
        // only after this.
        for (TfrmVIEW* v : w->Views())
            v->SetAnyChanges(false);
    }
    void NewDocument()
    {
        view = NewEmptyDocument(*w, slide);
        if (view)
            view->setFocus();
    }
    TKRVSelection& Selection() const { return *static_cast<TKRVSelection*>(view->Selector()); }
    TKRVShape* Shape(double x, double y, double width, double height, TKRVObject* parent = nullptr)
    {
        auto* s = new TKRVShape(view->CNV());
        s->SetParent(parent ? parent : slide);
        s->SetPosition(QPointF(x, y));
        s->SetSize(float(width), float(height));
        return s;
    }
    void Select(std::initializer_list<TKRVObject*> objects)
    {
        Selection().ClearSelection(true);
        for (TKRVObject* o : objects)
            Selection().AddOrRemoveObject(o, false);
        Selection().DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    }
    QAction* Action(const char* name) const { return w->Actions()[name]; }
    // Triggering a disabled action does nothing in Qt, so that is reported here by name. A failure
    // leaves only this method, and the caller goes on.
    void Run(const char* name) const
    {
        QAction* a = Action(name);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
};
