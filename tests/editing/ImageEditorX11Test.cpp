// Effect regions pasted from the X11 clipboard: xclip, a program of its own,
// offers a payload under the region format, and the editor reads it through
// Qt's xcb clipboard. Run in the offscreen test run, the test starts itself
// again under a virtual X server (xvfb-run) and passes when that run does.
#include "editing/KRVImageEditor.h"

#include "editing/EffectRegions.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "XclipOffer.h"
#include "XvfbRun.h"

namespace {
QByteArray SmallPng()
{
    QImage image(80, 60, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void PasteFromXclip()
{
    TKRVImageEffectList regions;
    regions.push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Blur, RectLTRB(5, 6, 30, 40), 4));
    regions.push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Invert, RectLTRB(50, 10, 500, 50)));
    const QByteArray payload = WriteRegionPayload({regions[0].get(), regions[1].get()}, 12345);
    // xclip keeps serving the selection in the background until it loses it;
    // the offer counts once this process sees exactly these bytes.
    const QString format = QString::fromLatin1(ImageEffectsMimeType);
    QString error;
    ASSERT_TRUE(OfferWithXclip(format, payload, error)) << error.toStdString();

    auto saved = TfrmVIEW::SelectionFactory();
    TfrmVIEW::SelectionFactory() = [](TKRVCanvas* c) -> TViewSelection* { return new TKRVSelection(c); };
    auto view = std::make_unique<TfrmVIEW>(1000, 800, 96);
    TfrmVIEW::SelectionFactory() = saved;
    auto* slide = new TKRVFrame(view->CNV());
    slide->SetIsFrame(true);
    slide->SetBounds(0, 0, 1000, 800);
    auto* picture = new TKRVImage(view->CNV());
    picture->SetParent(slide);
    ASSERT_TRUE(picture->LoadFromData(SmallPng(), QStringLiteral("p.png")));
    picture->SetBounds(100, 100, 80, 60);
    view->resize(800, 600);
    view->show();
    auto* sel = static_cast<TKRVSelection*>(view->Selector());
    sel->AddOrRemoveObject(picture, false);
    sel->StartEdit(0, 0);
    auto* editor = dynamic_cast<TKRVImageEditor*>(sel->Editor());
    ASSERT_NE(editor, nullptr);
    editor->SetImageEditMode(TImageEditMode::Effect);

    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(format));
    editor->PasteSelection();
    ASSERT_EQ(editor->ImageEffects().size(), 2u);
    EXPECT_EQ(editor->ImageEffects()[0]->EffectBounds, RectLTRB(5, 6, 30, 40));
    EXPECT_EQ(editor->ImageEffects()[0]->Value1, 4);
    EXPECT_EQ(editor->ImageEffects()[1]->EffectBounds, RectLTRB(50, 10, 80, 50)) << "cut to the picture";
    sel->EndEdit(true);
    EXPECT_EQ(picture->ImageEffects().size(), 2u);
    // Taking the clipboard back ends xclip.
    QGuiApplication::clipboard()->clear();
    view.reset();
    TFmxObject::FreeReleased();
}
} // namespace

TEST(ImageEditorX11, PastesRegionsThatXclipPutOnTheClipboard)
{
    if (RunningOnX11()) {
        PasteFromXclip();
        return;
    }
    RunUnderXvfb(QStringLiteral("ImageEditorX11.*"));
}
