#pragma once
// A slide panel on a real view (canvas, first slide, selection layer with
// its undo log), with scripted message boxes.
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "panels/slide/SlideFormatPanel.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// Message boxes that answer Confirm as told and count the questions.
class TPanelPrompts : public UserPrompts {
public:
    void Inform(QWidget*, const QString& text) override { told.append(text); }
    void Error(QWidget*, const QString& text) override { told.append(text); }
    bool Confirm(QWidget*, const QString& text) override
    {
        asked.append(text);
        return answer;
    }
    bool answer = true;
    QStringList asked;
    QStringList told;
};

// Shows a panel's widget in the host at a side panel's size, so that clicks
// land on laid-out controls.
inline void ShowPanel(QWidget& host, QWidget* panel)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    host.resize(300, 900);
    host.show();
}

struct TSlidePanelFixture {
    explicit TSlidePanelFixture(int width = 800, int height = 600)
    {
        auto scripted = std::make_unique<TPanelPrompts>();
        prompts = scripted.get();
        services.prompts = std::move(scripted);
        view = std::make_unique<TfrmVIEW>(width, height, 96);
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, width, height);
        view->SetFrameIndex(0);
        TPanelContext context;
        context.settings = &settings;
        context.services = &services;
        panel = std::make_unique<TfrmFormatFrame>(context, &host);
        ShowPanel(host, panel->Widget());
        panel->Init(view.get());
    }
    ~TSlidePanelFixture()
    {
        panel.reset();
        view.reset();
    }
    TKRVCanvas* canvas() const { return view->CNV(); }
    QSize CanvasSize() const { return QSize(qRound(canvas()->Width()), qRound(canvas()->Height())); }

    TUserdata settings;
    TShellServices services;
    TPanelPrompts* prompts = nullptr;
    QWidget host;
    std::unique_ptr<TfrmVIEW> view;
    TKRVFrame* slide = nullptr;
    std::unique_ptr<TfrmFormatFrame> panel;
};
