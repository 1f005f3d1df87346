// Creating documents: a new one, or one read from a file into a new tab.
#include "shell/MainWindow.h"

#include "shell/DocumentFiles.h"
#include "shell/DocumentSlides.h"
#include "shell/Helpers.h"
#include "shell/RecentFiles.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "editing/View.h"
#include "files/KRVReader.h"
#include "files/TableCellBound.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "platform/ResourceStrings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QTabWidget>
#include <cmath>
#include <exception>

namespace {

enum class TOpenKind { Document, Sibling, Svg, Picture };

TOpenKind KindOf(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QLatin1String("pictx"), Qt::CaseInsensitive) == 0)
        return TOpenKind::Document;
    if (suffix.compare(QLatin1String("zentro"), Qt::CaseInsensitive) == 0)
        return TOpenKind::Sibling;
    if (suffix.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        return TOpenKind::Svg;
    return TOpenKind::Picture;
}

QString WithSuffix(const QString& fileName, const QString& suffix)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName() + QLatin1Char('.') + suffix;
    const QString folder = FolderWithSeparator(fileName);
    return folder + base;
}

// The lines of what a document read left out.
QString DropMessage(TKRVReader::TReadProps drops)
{
    const QString crlf = QStringLiteral("\r\n");
    QString message = ResStr("crReadDropWarning") + crlf + crlf;
    if (drops & TKRVReader::AllFrames)
        message += ResStr("crReadDropFrames") + crlf;
    if (drops & TKRVReader::Animations)
        message += ResStr("crReadDropAnimation") + crlf;
    if (drops & TKRVReader::Background)
        message += ResStr("crReadDropBackground") + crlf;
    if (drops & TKRVReader::TableCells)
        message += ResStr("crReadDropTableCells").arg(QLocale().toString(MaxReadTableCells)) + crlf;
    return message;
}

} // namespace

bool TfrmMAIN::OpenFile(const QString& fileName) { return CreateViewFromFile(fileName, nullptr, QString(), true, 96); }

void TfrmMAIN::OpenParamFile(const QString& fileName)
{
    for (size_t i = 0; i < viewList_.size(); ++i)
        if (SameFilePath(viewList_[i]->Filename(), fileName)) {
            Tabs()->setCurrentIndex(int(i));
            return;
        }
    OpenFile(fileName);
}

void TfrmMAIN::NewDocument()
{
    // The clipboard's picture may be opened instead (MainCommandsClipboard.cpp).
    if (OfferClipboardOnNew())
        return;
    CreateViewFromFile(QString(), nullptr, QString(), true, 96);
}

void TfrmMAIN::OpenDialog()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), settings_.LastOpenFolder(),
                                                          FileDialogFilter(ResStr("crFilterOpen")));
    if (!fileName.isEmpty())
        CreateViewFromFile(fileName, nullptr, QString(), true, 96);
}

bool TfrmMAIN::CreateViewFromFile(const QString& fileName, QIODevice* stream, const QString& placeholderName,
                                  bool addToMRU, int dpi)
{
    const bool isNew = fileName.isEmpty() || stream;
    QString working = isNew ? UntitledFileName() : fileName;
    QString message;
    const TOpenKind kind = KindOf(working);

    std::unique_ptr<TfrmVIEW> view(
        CreateView(working, settings_.CanvasDefWidth(), settings_.CanvasDefHeight(), 0x00FFFFFF));
    TKRVCanvas* canvas = view->CNV();
    bool read = false;
    bool foreignSvg = false;
    {
        TBusyCursor busy;
        canvas->BeginUpdate();
        canvas->Config().MetaTitle.clear();
        canvas->Config().MetaDescription.clear();
        try {
            if (isNew) {
                canvas->CSS() = DefaultCanvasCSS();
                TKRVFrame* slide = AddSlide(*canvas, -1, 0, 0, canvas->Width(), canvas->Height());
                const QString name = placeholderName.isEmpty() ? QStringLiteral("MAINIMAGE")
                                                               : QFileInfo(placeholderName).completeBaseName();
                TKRVImage* picture = AddSlidePicture(*slide, name, QStringLiteral("*"), stream, QString());
                picture->SetPosition(QPointF(0, 0));
                picture->SetMagnetic(true);
                if (stream && !picture->Bitmap().IsEmpty()) {
                    const float f = 96.0f / float(dpi > 0 ? dpi : 96);
                    const float w = std::nearbyint(picture->Bitmap().Width() * f);
                    const float h = std::nearbyint(picture->Bitmap().Height() * f);
                    picture->SetSize(w, h);
                    slide->SetSize(w, h);
                } else {
                    picture->SetSize(slide->Width(), slide->Height());
                }
                canvas->SetSize(slide->Width(), slide->Height());
                read = true;
            } else if (QFileInfo(working).isFile()) {
                // Only regular files: reading a pipe or a device would block.
                view->SetFileReadonly(!QFileInfo(working).isWritable());
                TKRVReader reader(canvas);
                if (kind == TOpenKind::Document || kind == TOpenKind::Sibling) {
                    reader.SetReadProps(kind == TOpenKind::Sibling ? TKRVReader::TReadProps()
                                                                   : TKRVReader::TReadProps(TKRVReader::Animations));
                    QFile file(working);
                    if (file.open(QIODevice::ReadOnly))
                        read = reader.LoadFromStream(file);
                    if (read && reader.ReadDrops())
                        message = DropMessage(reader.ReadDrops());
                    if (read && !canvas->Frames().empty())
                        canvas->Frames().front()->SetPosition(QPointF(0, 0));
                } else if (kind == TOpenKind::Svg) {
                    read = reader.LoadFromSVG(working);
                    if (read && (reader.ReadDrops() & TKRVReader::ForeignSVG)) {
                        message = ResStr("crReadForeignSVGWarning");
                        foreignSvg = true;
                    } else if (read && reader.ReadDrops()) {
                        message = DropMessage(reader.ReadDrops());
                    }
                } else {
                    read = reader.LoadFromBitmap(working, QStringLiteral("MAINIMAGE"));
                }
            }
            if (read) {
                canvas->CSS() = DefaultCanvasCSS();
                canvas->DoStylesChanged(canvas->ColorScheme());
            }
        } catch (const std::exception&) {
            read = false;
        }
        canvas->EndUpdate();
    }
    if (!read) {
        // Nothing of it stays: no tab, and the tabs as they were.
        view.reset();
        services_.Prompts().Error(this, ResStr("crOpenFailed").arg(working));
        return false;
    }

    // A sibling document and a WebP picture are not written over: they get
    // a name of our own formats.
    auto rename = [&](const QString& suffix) {
        const QString renamed = WithSuffix(working, suffix);
        const QString notice = ResStr("crReadFilenameChanged")
                                   .arg(QFileInfo(working).fileName(), QFileInfo(renamed).fileName());
        working = renamed;
        return notice;
    };
    if (!isNew && kind == TOpenKind::Sibling && !message.isEmpty())
        message += QStringLiteral("\r\n") + rename(QStringLiteral("pictx"));
    if (!isNew && QFileInfo(working).suffix().compare(QLatin1String("webp"), Qt::CaseInsensitive) == 0)
        message = rename(QStringLiteral("png"));

    // The untouched empty document gives way to the one read.
    if (viewList_.size() == 1 && !viewList_[0]->AnyChanges() && viewList_[0]->Filename() == UntitledFileName())
        CloseView(0);

    TfrmVIEW* shown = view.release();
    shown->SetFilename(working);
    AddViewTab(shown);
    shown->UpdateBackground();
    canvas->SetFrameAlign(TKRVFrameAlign::fmGrid);
    canvas->Repaint();

    // The first slide (or the whole canvas) in view, never above 100 %.
    if (canvas->Frames().empty()) {
        shown->IntoView(nullptr, true, true, true, false);
    } else {
        shown->SetFrameIndex(0);
        shown->IntoView(shown->CurrentFrame(), true, true, true, false);
    }
    const float fullSize = float(shown->ScreenDPI()) / 96.0f;
    if (shown->GetZoom() > fullSize)
        shown->SetZoom(fullSize, 0);

    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (IndexOfView(shown) < 0)
        return true; // closed while the events ran
    shown->SetAnyChanges(false);
    connect(shown, &TfrmVIEW::drawingChanged, this, [this, shown] { ViewDrawingChanged(shown); });
    Q_EMIT controlsRefreshWanted(1);

    if (!message.isEmpty()) {
        services_.Prompts().Inform(this, message);
        // Something was dropped or the name changed: saving is offered.
        if (!foreignSvg && IndexOfView(shown) >= 0)
            shown->SetAnyChanges(true);
    }
    if (!isNew && addToMRU) {
        AddRecentFile(fileName, true);
        settings_.SetLastOpenFolder(FolderWithSeparator(QFileInfo(fileName).absoluteFilePath()));
    }
    Q_EMIT viewListChanged();
    UpdateModifiedMark();
    UpdateCaption();
    return true;
}

void TfrmMAIN::AddRecentFile(const QString& fileName, bool addToTop) { recentFiles_->Add(fileName, addToTop); }
