/*
 * Builds a slide with one picture on a shown view and a picture panel beside it. Edit() selects
 * the picture, opens its editor and loads the panel, after which tests work on the panel and
 * compare the editor or the picture. The view's refresh actions are counted and passed to the
 * panel, so a change made in the editor reaches its controls. Questions go to a scripted prompt
 * object whose answers a test sets beforehand.
 */
#pragma once
// A picture panel on a real view whose selection edits a picture in place,
// with the view's selection actions counted and scripted message boxes.
#include "../slide/SlidePanelFixture.h"
#include "editing/KRVImageEditor.h"
#include "editing/KRVSelection.h"
#include "model/KRVImage.h"
#include "panels/picture/PictureFormatPanel.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

// A PNG of w x h: four coloured quarters.
inline QByteArray QuarterPng(int w, int h)
{
    // Red is top left, blue top right, green bottom left and yellow bottom right, so a crop or a
    // moved region changes the picture visibly.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? (y < h / 2 ? 0xFFFF0000 : 0xFF00FF00) : (y < h / 2 ? 0xFF0000FF : 0xFFFFFF00));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct TPicturePanelFixture {
    explicit TPicturePanelFixture(QSize bitmap = QSize(200, 100))
    {
        auto scripted = std::make_unique<TPanelPrompts>();
        // The raw pointer is taken before services becomes the owner, so that tests can still set
        // answers and read the questions.
        prompts = scripted.get();
        services.prompts = std::move(scripted);
        view = std::make_unique<TfrmVIEW>(1000, 800, 96);
        view->SetSlippyCanvas(true);
        view->resize(800, 600);
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1000, 800);
        QObject::connect(view.get(), &TfrmVIEW::selectionAction, [this](int action, QPoint) {
            if (action == 28) {
                ++refreshes;
                // The signal is connected before the panel is made, so it may arrive while there
                // is none.
                if (panel)
                    panel->Refresh(); // as the main window hands it on
            }
        });
        view->show();
        view->SetCanvas(1, 0, QPointF(400, 300), 0);
        view->SetFrameIndex(0);
        picture = new TKRVImage(view->CNV());
        picture->SetParent(slide);
        // An EXPECT because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(picture->LoadFromData(QuarterPng(bitmap.width(), bitmap.height()), QStringLiteral("pic.png")));
        picture->SetBoundsRect(QRectF(100, 100, bitmap.width(), bitmap.height()));
        picture->Stroke().SetKind(TBrushKind::None);
        TPanelContext context;
        context.settings = &settings;
        context.services = &services;
        panel = std::make_unique<TFrmFormatImage>(context, &host);
        ShowPanel(host, panel->Widget());
    }
    ~TPicturePanelFixture()
    {
        // The panel goes before the view it was loaded with; released objects are freed last.
        panel.reset();
        view.reset();
        TFmxObject::FreeReleased();
    }
    TKRVSelection* sel() const { return static_cast<TKRVSelection*>(view->Selector()); }
    // Null while no picture edit is open, which tests use to see that an edit has ended.
    TKRVImageEditor* editor() const { return dynamic_cast<TKRVImageEditor*>(sel()->Editor()); }
    // Opens the editor on the picture and shows the panel for it.
    TKRVImageEditor* Edit()
    {
        sel()->ClearSelection(true);
        sel()->AddOrRemoveObject(picture, false);
        sel()->StartEdit(0, 0);
        panel->Init(view.get());
        return editor();
    }

    TUserdata settings;
    TShellServices services;
    TPanelPrompts* prompts = nullptr;
    QWidget host;
    std::unique_ptr<TfrmVIEW> view;
    TKRVFrame* slide = nullptr;
    TKRVImage* picture = nullptr;
    std::unique_ptr<TFrmFormatImage> panel;
    int refreshes = 0;
};
