// The three layouts of the web export, the thumbnails strip, the images
// folder's manifest and the text variables.
#include "webexport/KRVWebExporter.h"

#include "files/SafeFileWriter.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVTextShape.h"
#include "platform/Bitmap.h"
#include "webexport/WebPlayerNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace WN = WebPlayerNames;

namespace {

// Writes a slide document as a page with its pictures, media and player scripts: into a folder, as
// one self-contained page, or as a list of named buffers. Each save method first sets the shared
// path and URL fields, then makes the thumbnails, and then calls SaveToStream, so that the page
// can refer to them; registered pictures and media follow after the page. On disk, a manifest in
// the images folder records the names written there, and the next export to that folder removes
// files by that list. Failures add a notification and return false.
QString L1(const char* s) { return QLatin1String(s); }

// Page-relative folder of the pictures: the page name without extension, or
// "<name>_files" when that would be the page itself or empty.
QString ImagesFolderFor(const QString& pageName)
{
    // "talk.html" gives "talk" and "a.b.html" gives "a.b". "talk" has no suffix and ".html" no
    // base name, so they give "talk_files" and ".html_files".
    const QFileInfo info(pageName);
    if (info.suffix().isEmpty() || info.completeBaseName().isEmpty())
        return pageName + QStringLiteral("_files");
    return info.completeBaseName();
}

// A missing or unreadable manifest gives an empty list, so DeleteOldExportFiles then removes
// nothing. Blank lines are dropped.
QStringList ReadManifest(const QString& folder)
{
    QFile file(QDir(folder).filePath(L1(WN::ExportManifest)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// The scripts a page needs whatever it contains. PrepareFolderLayout checks that they exist;
// ReadPlayerScripts copies the list and appends the two that depend on the animations.
const QStringList& ScriptNames()
{
    static const QStringList names{L1(WN::ScriptMain), L1(WN::ScriptLoader), L1(WN::ScriptAni),
                                   L1(WN::ScriptCss),  L1(WN::ScriptEase),   L1(WN::ScriptTime)};
    return names;
}

// The flag tells an unreadable file from an empty one, since both give an empty array.
QByteArray ReadWhole(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

TKRVWebExporter::TKRVWebExporter(TComponent* owner) : TKRVExporter(owner) {}

// Forgets what the last page registered. The animation flags are raised while markup is built and
// stay up until they are cleared here; without this, a later page would load scripts that only an
// earlier one needed. The media list holds plain pointers, so clearing it frees none of the data.
void TKRVWebExporter::ResetExportState()
{
    pictures_.clear();
    media_.clear();
    ForgetCoveredPictures();
    exportImages_.clear();
    exportMedia_.clear();
    hasStrokeAnimation_ = false;
    hasTextAnimation_ = false;
    hasAudioAnimation_ = false;
}

QByteArray TKRVWebExporter::ThumbnailStrip() const
{
    // Without slides or height there is no strip, and the division by the height below is never
    // reached with zero.
    const int n = int(canvas_->Frames().size());
    if (n == 0 || canvas_->Height() <= 0)
        return {};
    constexpr int h = 50;
    constexpr int maxWidth = 65535; // the PNG and image side limit of browsers we care for
    // The slide keeps its proportions at 50 pixels of height: a canvas of 1920 by 1080 gives 88.9,
    // rounded to 89.
    int w = std::max(1, RoundEven(50.0 / canvas_->Height() * canvas_->Width()));
    // The product is taken in 64 bits so that it cannot overflow. 800 slides of 89 pixels would
    // need 71200, so each shrinks to 65535 / 800 = 81 and the strip is 64800 wide.
    if (qint64(w) * n > maxWidth)
        w = std::max(1, maxWidth / n);
    QImage strip(w * n, h, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int i = 0; i < n; ++i) {
        const TBitmap slide = canvas_->RenderFrameBitmap(i, w, h, L1(WN::ThumbsFile));
        painter.drawImage(i * w, 0, slide.Image());
    }
    // Painting has to be finished before the image is handed on for encoding.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TBitmap(strip).SaveToStream(buffer, QStringLiteral("png"));
    return buffer.data();
}

// Decides whether the export may use the images folder: it must be missing, empty, or carry the
// manifest of an earlier export. This keeps the export from mixing its pictures with a user's own
// files.
bool TKRVWebExporter::CheckImagesFolder()
{
    const QDir dir(imagesFolder_);
    if (!dir.exists() || QFileInfo::exists(dir.filePath(L1(WN::ExportManifest))))
        return true;
    // Hidden and system entries count too, or a folder holding just those would pass for empty.
    if (dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return true;
    AddNotification(QStringLiteral("The folder \"%1\" holds files that no export wrote; choose another page name "
                                   "or an empty folder.")
                        .arg(QDir::toNativeSeparators(imagesFolder_)));
    return false;
}

// Removes what the manifest lists and leaves other files alone. The manifest itself stays until
// WriteFolderFiles replaces it, so that CheckImagesFolder still accepts the folder if the export
// stops in between. A file that cannot be removed is passed over, and the result is true in any
// case.
bool TKRVWebExporter::DeleteOldExportFiles()
{
    const QDir dir(imagesFolder_);
    for (const QString& name : ReadManifest(imagesFolder_)) {
        // The manifest is plain text that anyone can edit, so a name that PlainFileName would
        // change, such as one with a folder in it, is skipped.
        if (name != PlainFileName(name, QString()) || name == L1(WN::ExportManifest))
            continue; // only plain names of this folder
        // isFile follows links, hence the second test: links and folders stay.
        const QFileInfo info(dir.filePath(name));
        if (info.isFile() && !info.isSymLink())
            QFile::remove(info.filePath());
    }
    return true;
}

// Fills the path and URL fields and checks the conditions for an export without creating anything,
// so a refusal leaves the disk as it was. Both file layouts call it before they make folders.
bool TKRVWebExporter::PrepareFolderLayout(const QString& fileName)
{
    const QFileInfo info(fileName);
    outputFile_ = info.fileName();
    outputFolder_ = info.absolutePath();
    imagesFolderRel_ = ImagesFolderFor(outputFile_);
    imagesFolder_ = QDir(outputFolder_).filePath(imagesFolderRel_);
    scriptFolder_ = QDir(outputFolder_).filePath(L1(WN::ScriptFolderOut));
    scriptSourceFolder_ = QDir(resourceFolder_).filePath(L1(WN::ScriptsFolder));
    // These URLs contain the relative images folder, which therefore has to be set first.
    // SaveToSingleFile later replaces them by data URIs.
    previewImageRel_ = MediaFileURL(L1(WN::PreviewFile));
    favIconRel_ = MediaFileURL(L1(WN::FavIconPng));
    // A value left from an earlier export would point to a strip this one may not have; the
    // callers set it once they have a strip.
    thumbsRel_.clear();
    if (outputFile_.isEmpty()) {
        AddNotification(QStringLiteral("No page file name was given."));
        return false;
    }
    // The player scripts are not part of the program: without them there
    // is no page to write.
    for (const QString& script : ScriptNames())
        if (!QFileInfo::exists(QDir(scriptSourceFolder_).filePath(script))) {
            AddNotification(QStringLiteral("The player script \"%1\" is missing in \"%2\".")
                                .arg(script, QDir::toNativeSeparators(scriptSourceFolder_)));
            return false;
        }
    return CheckImagesFolder();
}

// Has to run after SaveToStream, because ObjectAnimationAttributes raises the two flags while the
// markup is built. PrepareFolderLayout does not look for the two optional scripts, so if one is
// missing it is reported here.
bool TKRVWebExporter::ReadPlayerScripts(TWebStreamList& scripts)
{
    QStringList names = ScriptNames();
    if (hasStrokeAnimation_)
        names.append(L1(WN::ScriptSvg));
    if (hasTextAnimation_)
        names.append(L1(WN::ScriptType));
    for (const QString& name : names) {
        bool ok = false;
        const QByteArray bytes = ReadWhole(QDir(scriptSourceFolder_).filePath(name), &ok);
        if (!ok) {
            AddNotification(QStringLiteral("The player script \"%1\" cannot be read.").arg(name));
            return false;
        }
        scripts.push_back({name, bytes});
    }
    return true;
}

// Writes the finished page and what belongs to it, stopping at the first failure. The manifest
// goes first, so that after an export that stops half way the next one still knows which files to
// remove.
bool TKRVWebExporter::WriteFolderFiles(const QByteArray& page, const QByteArray& thumbs, bool singleFile)
{
    // The manifest names every file of the images folder before it is written.
    QStringList names;
    if (!thumbs.isEmpty() && !singleFile)
        names.append(L1(WN::ThumbsFile));
    names += RegisteredPictureNames();
    if (!singleFile) {
        names.append(L1(WN::PreviewFile));
        // With the blob switch on, one media script is listed in place of the separate media
        // files.
        if (exportMediaBlob_ && !media_.empty())
            names.append(L1(WN::ScriptMedia));
        else
            names += exportMedia_;
        names.append(L1(WN::FavIconPng));
    }
    names.removeDuplicates();
    if (!WriteOneFile(QDir(imagesFolder_).filePath(L1(WN::ExportManifest)), names.join(QLatin1Char('\n')).toUtf8()))
        return false;
    if (!singleFile && !thumbs.isEmpty() && !WriteOneFile(QDir(imagesFolder_).filePath(L1(WN::ThumbsFile)), thumbs))
        return false;
    if (!WriteOneFile(QDir(outputFolder_).filePath(outputFile_), page))
        return false;
    if (!WriteExportImages(imagesFolder_, nullptr) || !WriteExportMedia(imagesFolder_, nullptr))
        return false;
    // The single page carries its scripts and icon inline, so neither is written beside it.
    if (singleFile)
        return true;
    TWebStreamList scripts;
    if (!ReadPlayerScripts(scripts))
        return false;
    for (const TWebStream& script : scripts)
        if (!WriteOneFile(QDir(scriptFolder_).filePath(script.Name), script.Data))
            return false;
    const QDir icons(QDir(resourceFolder_).filePath(L1(WN::IconsFolder)));
    bool ok = false;
    // The .ico beside the page is optional and passed over when it cannot be read; the PNG icon
    // below is required, because the page refers to it.
    const QByteArray ico = ReadWhole(icons.filePath(L1(WN::FavIconIco)), &ok);
    if (ok && !WriteOneFile(QDir(outputFolder_).filePath(L1(WN::FavIconIco)), ico))
        return false;
    const QByteArray png = ReadWhole(icons.filePath(L1(WN::FavIconPng)), &ok);
    if (!ok) {
        AddNotification(QStringLiteral("The icon \"%1\" is missing.").arg(icons.filePath(L1(WN::FavIconPng))));
        return false;
    }
    return WriteOneFile(QDir(imagesFolder_).filePath(L1(WN::FavIconPng)), png);
}

bool TKRVWebExporter::SaveToFile(const QString& fileName, bool tempPublish)
{
    Q_UNUSED(tempPublish);
    try {
        exportSingleFile_ = false;
        if (!PrepareFolderLayout(fileName))
            return false;
        if (!QDir().mkpath(outputFolder_) || !QDir().mkpath(imagesFolder_) || !QDir().mkpath(scriptFolder_)) {
            AddNotification(QStringLiteral("The folders of \"%1\" cannot be made.").arg(fileName));
            return false;
        }
        // Runs after the folder checks have passed and before any new file is written, so it
        // cannot remove files of this export.
        DeleteOldExportFiles();
        const QByteArray thumbs = ThumbnailStrip();
        if (!thumbs.isEmpty())
            thumbsRel_ = MediaFileURL(L1(WN::ThumbsFile));
        // The page is built in memory, so a failure in SaveToStream leaves an existing page file
        // unchanged.
        QBuffer page;
        page.open(QIODevice::WriteOnly);
        if (!SaveToStream(page))
            return false;
        return WriteFolderFiles(page.data(), thumbs, false);
    } catch (const std::exception& e) {
        AddNotification(QString::fromUtf8(e.what()));
        return false;
    }
}

bool TKRVWebExporter::SaveToSingleFile(const QString& fileName)
{
    // The inline switches and the lower JPEG quality hold for this call only.
    struct TRestore {
        TKRVWebExporter& e;
        bool single, blob, convert;
        // Runs on every way out. The object is declared before the try block, so the settings also
        // come back after an exception.
        ~TRestore()
        {
            e.exportSingleFile_ = single;
            e.exportMediaBlob_ = blob;
            e.convertPNGtoJPEG_ = convert;
        }
    } restore{*this, exportSingleFile_, exportMediaBlob_, convertPNGtoJPEG_};
    try {
        if (!PrepareFolderLayout(fileName))
            return false;
        if (!QDir().mkpath(outputFolder_) || !QDir().mkpath(imagesFolder_)) {
            AddNotification(QStringLiteral("The folders of \"%1\" cannot be made.").arg(fileName));
            return false;
        }
        DeleteOldExportFiles();
        exportSingleFile_ = true;
        exportMediaBlob_ = true;
        convertPNGtoJPEG_ = true;
        bool ok = false;
        const QString icon = QDir(QDir(resourceFolder_).filePath(L1(WN::IconsFolder))).filePath(L1(WN::FavIconPng));
        const QByteArray favicon = ReadWhole(icon, &ok);
        // An unreadable icon leaves the address empty and the export goes on, unlike in the folder
        // layout.
        favIconRel_ = ok ? StreamToDataURI(favicon, GetMimeType(icon)) : QString();
        previewImageRel_ = StreamToDataURI(PreviewPicture(), QStringLiteral("image/jpeg"));
        const QByteArray thumbs = ThumbnailStrip();
        thumbsRel_ = thumbs.isEmpty() ? QString() : StreamToDataURI(thumbs, QStringLiteral("image/png"));
        QBuffer page;
        page.open(QIODevice::WriteOnly);
        if (!SaveToStream(page))
            return false;
        return WriteFolderFiles(page.data(), thumbs, true);
    } catch (const std::exception& e) {
        AddNotification(QString::fromUtf8(e.what()));
        return false;
    }
}

// Sets the layout fields itself, with paths that start at "/" and serve as buffer names, and
// writes no file. Entries are appended to whatever the list holds; after false it may contain part
// of an export, so the caller must go by the result.
bool TKRVWebExporter::SaveToStreamlist(TWebStreamList& list)
{
    const QString images = QLatin1Char('/') + L1(WN::StreamListImages);
    const QString js = QLatin1Char('/') + L1(WN::ScriptFolderOut);
    outputFile_ = L1(WN::StreamListPage);
    outputFolder_.clear();
    imagesFolderRel_ = L1(WN::StreamListImages);
    imagesFolder_ = images;
    scriptFolder_ = js;
    scriptSourceFolder_ = QDir(resourceFolder_).filePath(L1(WN::ScriptsFolder));
    previewImageRel_ = MediaFileURL(L1(WN::PreviewFile));
    favIconRel_ = MediaFileURL(L1(WN::FavIconPng));
    thumbsRel_.clear();
    exportSingleFile_ = false;
    try {
        const QByteArray thumbs = ThumbnailStrip();
        if (!thumbs.isEmpty())
            thumbsRel_ = MediaFileURL(L1(WN::ThumbsFile));
        // The entry is added even when the strip is empty.
        list.push_back({images + QLatin1Char('/') + L1(WN::ThumbsFile), thumbs});
        QBuffer page;
        page.open(QIODevice::WriteOnly);
        const bool written = SaveToStream(page);
        // Pictures and media are written only if the page succeeded, while the page buffer is
        // appended either way before the result is tested.
        const bool ok = written && WriteExportImages(images, &list) && WriteExportMedia(images, &list);
        list.push_back({L1(WN::StreamListPage), page.data()});
        if (!ok)
            return false;
        TWebStreamList scripts;
        if (!ReadPlayerScripts(scripts))
            return false;
        for (TWebStream& script : scripts)
            list.push_back({js + QLatin1Char('/') + script.Name, std::move(script.Data)});
        bool read = false;
        const QByteArray png =
            ReadWhole(QDir(QDir(resourceFolder_).filePath(L1(WN::IconsFolder))).filePath(L1(WN::FavIconPng)), &read);
        if (!read) {
            AddNotification(QStringLiteral("The icon \"%1\" is missing.").arg(L1(WN::FavIconPng)));
            return false;
        }
        list.push_back({images + QLatin1Char('/') + L1(WN::FavIconPng), png});
        return true;
    } catch (const std::exception& e) {
        AddNotification(QString::fromUtf8(e.what()));
        return false;
    }
}

TKRVWebExporter::TVariableExpansion TKRVWebExporter::StartVariableExpansion() const
{
    TVariableExpansion expansion;
    for (const QString& line : exportVariables_) {
        // The first "=" splits the line, so "Title=a=b" gives "title" the value "a=b". Lines
        // without "=" or without a name are ignored.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            expansion.Values.insert(line.left(eq).toCaseFolded(), XMLEscape(line.mid(eq + 1))); // the first line wins
    }
    return expansion;
}

// Copies the text piece by piece and puts values in place of references, expanding each value by
// calling itself. The delimiters are looked for in escaped form, which is also the form they have
// in the escaped values. The depth limit ends circles: a value that refers to itself comes back as
// the bare reference at the sixth level.
QString TKRVWebExporter::ReplaceTextVariables(const QString& text, int depth, TVariableExpansion& expansion) const
{
    ++depth;
    static const QString open = QStringLiteral("&lt;%");
    static const QString close = QStringLiteral("%&gt;");
    constexpr qsizetype MaxName = 255;
    if (depth > 5 || !text.contains(open))
        return text;
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = expansion.Stopped() ? -1 : text.indexOf(open, i);
        if (start < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, start - i);
        const qsizetype nameStart = start + open.size();
        // The end is looked for only as far as a name may reach, so that a
        // run of openings is not scanned again for each.
        const qsizetype found = QStringView(text).mid(nameStart, MaxName + close.size()).indexOf(close);
        // An opening without an end in reach stays as text, and the search goes on right behind
        // it, so a later reference is still found.
        if (found < 0) {
            out += open;
            i = nameStart;
            continue;
        }
        const qsizetype end = nameStart + found;
        // The count is shared by all nesting levels, which bounds values that multiply each other.
        if (++expansion.References > MaxVariableReferences) {
            expansion.TooMany = true;
            out += QStringView(text).mid(start);
            break;
        }
        const QString name = text.mid(nameStart, end - nameStart);
        // An unknown name is replaced by the name itself, without its delimiters.
        QString value = name;
        const auto it = expansion.Values.constFind(name.toCaseFolded());
        if (it != expansion.Values.cend()) {
            value = *it;
            if (out.size() + value.size() <= MaxVariableText)
                value = ReplaceTextVariables(value, depth, expansion);
        }
        // Counts the result so far, the value and the rest of the text, so that copying the rest
        // after a stop stays within the limit.
        if (out.size() + value.size() + (text.size() - end) > MaxVariableText) {
            // The text stops growing: this and later references stay.
            expansion.TooLong = true;
            out += QStringView(text).mid(start);
            break;
        }
        out += value;
        i = end + close.size();
    }
    return out;
}

// Walks the control tree and stores the replaced text in the document itself. Each text object
// gets a fresh expansion, so the limits apply to one object and not to the document. A child that
// is not a TKRVObject is skipped with everything below it.
void TKRVWebExporter::ReplaceVariables()
{
    std::function<void(TControl*)> visit = [&](TControl* parent) {
        for (TControl* c : parent->Controls()) {
            auto* obj = dynamic_cast<TKRVObject*>(c);
            if (!obj)
                continue;
            if (auto* text = dynamic_cast<TKRVTextShape*>(obj)) {
                TVariableExpansion expansion = StartVariableExpansion();
                const QString html = text->HTML();
                const QString replaced = ReplaceTextVariables(html, 0, expansion);
                if (replaced != html)
                    text->SetHTML(replaced);
                if (expansion.TooLong)
                    AddNotification(QStringLiteral("The text variables of \"%1\" were not all replaced: the text "
                                                   "would grow beyond 4 MiB.")
                                        .arg(obj->Name()));
                else if (expansion.TooMany)
                    AddNotification(QStringLiteral("The text variables of \"%1\" were not all replaced: they hold "
                                                   "more than %2 references.")
                                        .arg(obj->Name())
                                        .arg(MaxVariableReferences));
            }
            visit(obj);
        }
    };
    visit(canvas_);
}
