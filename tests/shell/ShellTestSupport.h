#pragma once
// Scripted stand-ins for the shell's services and a main window on settings
// of its own in a temporary folder.
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "PointerDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class TScriptedPrompts : public UserPrompts {
public:
    QStringList messages;
    int confirms = 0;
    bool confirmAnswer = false;
    void Inform(QWidget*, const QString& text) override { messages << text; }
    void Error(QWidget*, const QString& text) override { messages << text; }
    bool Confirm(QWidget*, const QString& text) override
    {
        messages << text;
        ++confirms;
        return confirmAnswer;
    }
};

struct TWindowFixture {
    QTemporaryDir dir;
    TUserdata settings;
    TShellServices services;
    TScriptedPrompts* prompts;
    std::unique_ptr<TfrmMAIN> window;

    TWindowFixture()
    {
        settings.SetConfigFile(dir.filePath(QStringLiteral("config/Pictova.ini")));
        auto p = std::make_unique<TScriptedPrompts>();
        prompts = p.get();
        services.prompts = std::move(p);
    }
    TfrmMAIN& Make(const QStringList& arguments = {})
    {
        window = std::make_unique<TfrmMAIN>(settings, services, arguments);
        return *window;
    }
    // A window shown at a size, once it is on the screen.
    TfrmMAIN& Shown(int width, int height)
    {
        TfrmMAIN& w = Make();
        w.resize(width, height);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
    // A new document in the window; its first slide loses the placeholder
    // picture, so tests place their own objects. Answers the view.
    static TfrmVIEW* NewEmptyDocument(TfrmMAIN& w, TKRVObject*& slide)
    {
        w.Actions()["actNew"]->trigger();
        TfrmVIEW* view = w.CurrentView();
        EXPECT_TRUE(view);
        if (!view)
            return nullptr;
        slide = view->CNV()->Frames().front();
        for (TControl* c : slide->Controls())
            if (dynamic_cast<TKRVObject*>(c))
                delete c;
        return view;
    }
};
