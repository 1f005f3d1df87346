/*
 * Lets tab tests save, open and close real files without a user at the dialogs. The fixture
 * installs its dialogs and message handler before it shows the window; a test then queues answers,
 * acts on the tabs and inspects the recorded requests. The message handler lives outside the
 * fixture, so the destructor puts the previous one back.
 */
#pragma once
// Documents on disk for the tab tests, scripted dialogs, and a shown main
// window whose views report their messages to a list.
#include "ShellTestSupport.h"

#include "shell/DocumentSlides.h"
#include "shell/ShellDialogs.h"

#include "editing/View.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <deque>

// A small PNG picture.
inline QByteArray PngBytes(int width = 40, int height = 30, QRgb color = 0xFF3366CC)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file extension to derive the format from, so it is named here.
    image.save(&buffer, "PNG");
    return buffer.data();
}

inline bool WriteBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A short write or the -1 of a failed one both differ from the size and give false.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document of one slide with a picture (with an animation when asked),
// written as a container under Path, whatever its extension.
inline bool WriteDocument(const QString& path, bool withAnimation = false, int slides = 1)
{
    TKRVCanvas canvas;
    canvas.SetSize(200, 100);
    TKRVFrame* slide = nullptr;
    // Slides are 200 wide at a step of 300, so the third starts at x = 600. The picture goes on
    // the last one; slides must be at least 1, or there is no slide to put it on.
    for (int i = 0; i < slides; ++i)
        slide = AddSlide(canvas, -1, float(i) * 300, 0, 200, 100);
    QByteArray png = PngBytes();
    // The buffer reads from png without copying it, so png has to outlive the stream.
    QBuffer stream(&png);
    stream.open(QIODevice::ReadOnly);
    TKRVImage* picture = AddSlidePicture(*slide, QStringLiteral("Shot"), QStringLiteral("*"), &stream, QString());
    if (withAnimation) {
        auto* item = new TKRVAnimationItem;
        item->Scope = TAnimationScope::Hover;
        item->Kind = TAnimationKind::FadeIn;
        item->Duration = 1;
        picture->AddAnimationItem(item);
    }
    TKRVWriter writer(&canvas);
    return writer.SaveToFile(path);
}

class TScriptedDialogs : public ShellDialogs {
public:
    // Answers of the save dialog in order; an empty text cancels.
    std::deque<QString> saveAnswers;
    std::vector<TSaveAsRequest> saveRequests;
    std::deque<TConfirmCloseResult> closeAnswers;
    std::vector<TConfirmCloseRequest> closeRequests;

    // Only these two dialogs are scripted; the preferences and about overrides are inert.
    bool Offers(TShellDialog d) const override { return d == TShellDialog::SaveAs || d == TShellDialog::ConfirmClose; }
    bool RunPreferences(QWidget*, TUserdata&) override { return false; }
    void RunAbout(QWidget*, int) override {}
    TConfirmCloseResult RunConfirmClose(QWidget*, const TConfirmCloseRequest& request) override
    {
        // Recorded before the queue is looked at, so a request without a scripted answer is still
        // counted.
        closeRequests.push_back(request);
        if (closeAnswers.empty())
            return {};
        TConfirmCloseResult r = closeAnswers.front();
        closeAnswers.pop_front();
        return r;
    }
    QString RunSaveAs(QWidget*, TUserdata&, const TSaveAsRequest& request) override
    {
        saveRequests.push_back(request);
        // Running out of answers acts like a cancel.
        if (saveAnswers.empty())
            return QString();
        QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
};

struct TTabsFixture : TWindowFixture {
    // Not owned: the services hold the object.
    TScriptedDialogs* dialogs;
    QStringList viewMessages;
    TViewMessageFunction savedMessages;
    TfrmMAIN* w = nullptr;

    TTabsFixture()
    {
        auto d = std::make_unique<TScriptedDialogs>();
        dialogs = d.get();
        services.dialogs = std::move(d);
        savedMessages = ViewMessageFunction();
        // The lambda captures this, so it must not stay installed after the fixture is gone.
        ViewMessageFunction() = [this](QWidget*, const QString& text) { viewMessages << text; };
        w = &Shown(1000, 700);
    }
    ~TTabsFixture()
    {
        // The window goes first, while the handler and viewMessages still exist for anything its
        // views report on closing. Left to the base class, it would outlive both.
        window.reset();
        ViewMessageFunction() = savedMessages;
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    int Tabs() const { return w->Tabs()->count(); }
    QString TabText(int i) const { return w->Tabs()->tabText(i); }
};
