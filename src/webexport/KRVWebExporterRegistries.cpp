// The picture and media registries of the web export: unique file names,
// one file for equal data, downscaling and writing out.
#include "webexport/KRVWebExporter.h"

#include "files/SafeFileWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/PictureHelpers.h"
#include "platform/Bitmap.h"
#include "webexport/WebPlayerNames.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Letter case is ignored, so "Photo.png" and "photo.png" count as one name. On a file system that
// ignores case they would be one file, and the second would overwrite the first.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool Listed(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (SameName(n, name))
            return true;
    return false;
}

// "photo9.png" -> "photo10.png": the trailing number plus one (2 without).
QString NextName(const QString& name)
{
    // The last dot splits the name, so "a.b7.png" keeps "a.b7" as its base and becomes "a.b8.png".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    QString base = dot >= 0 ? name.left(dot) : name;
    // Walks back to the first of the trailing digits. The limit to codes below 128 leaves the
    // digits of other scripts in the base, since isDigit accepts those too.
    qsizetype digits = base.size();
    while (digits > 0 && base[digits - 1].isDigit() && base[digits - 1].unicode() < 128)
        --digits;
    qint64 number = 1;
    if (digits < base.size()) {
        bool ok = false;
        number = base.mid(digits).toLongLong(&ok);
        // A digit run too long for 64 bits starts over: twenty nines after "a" give "a2". Leading
        // zeros are lost as well, so "img007.png" becomes "img8.png".
        if (!ok)
            number = 1;
    }
    base.truncate(digits);
    return base + QString::number(number + 1) + ext;
}

// The files the export writes into the pictures folder itself: a picture or
// medium of the document never takes one of their names.
bool Reserved(const QString& name)
{
    static const char* const reserved[] = {WebPlayerNames::ThumbsFile,   WebPlayerNames::PreviewFile, "preview.gif",
                                           WebPlayerNames::FavIconPng,   WebPlayerNames::ExportManifest,
                                           WebPlayerNames::ScriptMedia};
    for (const char* r : reserved)
        if (SameName(name, QLatin1String(r)))
            return true;
    return false;
}

// "thumbs.png" -> "thumbs1.png"; other names stay.
QString Unreserved(const QString& name)
{
    if (!Reserved(name))
        return name;
    // A dot at position 0 is no extension here: ".pictova-export" gets its "1" at the end and not
    // in front of the dot.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) + QLatin1Char('1') + name.mid(dot) : name + QLatin1Char('1');
}

// Name, or the next of its numbers that neither list holds (pictures and
// media share one folder).
QString UniqueName(const QStringList& names, const QStringList& others, QString name)
{
    // Ends because the number rises with each round while both lists stay as they are. With
    // "a.png" and "a2.png" taken, "a.png" becomes "a3.png". The result needs no second look at the
    // reserved names, as none of them has a digit before its extension.
    while (Listed(names, name) || Listed(others, name))
        name = NextName(name);
    return name;
}

bool HasData(const TSvgResource& r)
{
    // A null pointer and an empty buffer or bitmap count the same. One filled source is enough.
    return (r.Data && !r.Data->isEmpty()) || (r.Bitmap && !r.Bitmap->IsEmpty());
}

} // namespace

// Reduces a name from the document to its last path part, so that it cannot lead out of the export
// folder. "C:\pics/a.png" gives "a.png".
QString TKRVWebExporter::PlainFileName(const QString& name, const QString& fallback)
{
    QString plain = name;
    const qsizetype cut = std::max(plain.lastIndexOf(QLatin1Char('/')), plain.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        plain = plain.mid(cut + 1);
    for (QChar& c : plain)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('_');
    // A path that ends in a separator leaves nothing, and "." and ".." name folders; these take
    // the fallback. The trimming serves the test alone, so blanks around a usable name stay.
    if (plain.trimmed().isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return fallback;
    return plain;
}

// Writes characters up to the blank or above "z" as four hex digits, up to the last dot: "my
// photo.png" becomes "my0020photo.png". The extension is copied unchanged. Two raw names can meet
// in one result, which is why AddExportImage converts before it looks for duplicates.
QString TKRVWebExporter::MakeUrlSafeFileName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype stop = dot >= 0 ? dot : name.size();
    QString out;
    for (qsizetype i = 0; i < stop; ++i) {
        const ushort c = name[i].unicode();
        if (c <= 32 || c > 'z')
            out += QStringLiteral("%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
        else
            out += name[i];
    }
    return out + name.mid(stop);
}

QString TKRVWebExporter::MediaFileURL(const QString& fileName) const
{
    // The folder is encoded part by part, because encoding it whole would turn its slashes into
    // %2F. "images" and "my clip.mp4" give "./images/my%20clip.mp4"; an empty folder gives
    // "./my%20clip.mp4".
    QString url = QStringLiteral(".");
    for (const QString& segment : imagesFolderRel_.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return url + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

// Returns the name the page has to use, which may differ from rawName, or an empty text when there
// is no data. The entry keeps the resource and EncodePicture reads it at writing time, so what its
// pointers refer to must live until then.
QString TKRVWebExporter::AddExportImage(const QString& rawName, TSvgResource resource, const TKRVObject* owner,
                                        bool shared)
{
    Q_UNUSED(shared);
    QString name = PlainFileName(rawName, QStringLiteral("picture"));
    if (!HasData(resource)) {
        AddNotification(QStringLiteral("The picture \"%1\" has no data and was left out of the page.").arg(name));
        return QString();
    }
    if (!owner || dynamic_cast<const TKRVGraphicObject*>(owner)) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString ext = dot > 0 ? name.mid(dot).toLower() : QString();
        QString base = dot > 0 ? name.left(dot) : name;
        // The extension is mapped to one of the known ones: "a.tif" becomes "a.jpg", "a.bmp" and a
        // bare "a" become PNG names. The tests use lower case, but a known extension keeps its
        // spelling, so "A.PNG" stays.
        QString newExt = ext;
        static const QStringList known{QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                       QStringLiteral(".gif"), QStringLiteral(".svg")};
        if (!known.contains(ext))
            newExt = ext == QLatin1String(".tif") || ext == QLatin1String(".tiff") ? QStringLiteral(".jpg")
                                                                                  : QStringLiteral(".png");
        // Turning PNG into JPEG is limited to pictures that have a bitmap and no stored bytes.
        // Without an owner the cast gives null and the change applies; a custom image that
        // requires PNG keeps it.
        if (newExt == QLatin1String(".png") && convertPNGtoJPEG_ && resource.Bitmap && !resource.Data) {
            auto* picture = dynamic_cast<const TKRVCustomImage*>(owner);
            if (!picture || !picture->RequirePNG())
                newExt = QStringLiteral(".jpg");
        }
        name = newExt == ext ? name : base + newExt;
    }
    name = Unreserved(MakeUrlSafeFileName(name));
    // The same name with equal data shares the entry: a second "logo.png" with other data becomes
    // "logo2.png". The comparison runs on the final name, so it must follow the conversions above.
    if (Listed(exportImages_, name)) {
        for (const TExportPicture& p : pictures_)
            if (SameName(p.Name, name) && ResourcesEqual(p.Source, resource))
                return p.Name;
    }
    name = UniqueName(exportImages_, exportMedia_, name);
    exportImages_.append(name);
    pictures_.push_back({name, resource, owner});
    return name;
}

// Media keep their characters here, as MediaFileURL encodes them for the page. The array behind
// data is kept by pointer and read in WriteExportMedia, so the caller must keep it alive and
// unchanged until then.
QString TKRVWebExporter::AddExportMedia(const QString& rawName, const QByteArray* data)
{
    QString name = PlainFileName(rawName, QStringLiteral("media"));
    if (!data || data->isEmpty()) {
        AddNotification(QStringLiteral("The medium \"%1\" has no data and was left out of the page.").arg(name));
        return QString();
    }
    name = Unreserved(name);
    qsizetype index = -1;
    if (Listed(exportMedia_, name)) {
        // exportMedia_ and media_ run in parallel: one index finds the name and the bytes.
        for (size_t i = 0; i < media_.size(); ++i)
            if (SameName(exportMedia_[qsizetype(i)], name) && StreamsEqual(media_[i], data)) {
                index = qsizetype(i);
                break;
            }
    }
    if (index < 0)
        name = UniqueName(exportMedia_, exportImages_, name);
    if (index < 0) {
        exportMedia_.append(name);
        media_.push_back(data);
        index = exportMedia_.size() - 1;
    }
    // In blob mode the page gets the position in the list, "blob:0" for the first medium, so
    // entries must not be reordered after this.
    return exportMediaBlob_ ? QStringLiteral("blob:%1").arg(index) : exportMedia_[index];
}

QStringList TKRVWebExporter::RegisteredPictureNames() const
{
    QStringList names;
    for (const TExportPicture& p : pictures_)
        names.append(p.Name);
    return names;
}

QByteArray TKRVWebExporter::EncodePicture(const TExportPicture& picture) const
{
    // Stored bytes without a bitmap go out unchanged, neither scaled nor encoded again.
    if (picture.Source.Data && !picture.Source.Bitmap)
        return *picture.Source.Data;
    const TBitmap* bitmap = picture.Source.Bitmap;
    TBitmap scaled;
    // The limit is a multiple of the canvas size: 800 by 600 with a factor of 1.5 allows 1200 by
    // 900. A factor of 0 or less switches it off.
    const double maxW = canvas_->Width() * maxImgSize_;
    const double maxH = canvas_->Height() * maxImgSize_;
    if (maxImgSize_ > 0 && (bitmap->Width() > maxW || bitmap->Height() > maxH)) {
        // The document's bitmap stays as it is: the copy is reduced.
        int w = bitmap->Width();
        int h = bitmap->Height();
        // Width first, then height, both from the original ratio. With a limit of 800 by 600, a
        // bitmap of 1600 by 1800 becomes 800 by 900 and then 533 by 600.
        if (w > maxW) {
            w = RoundEven(maxW);
            h = RoundEven(double(bitmap->Height()) / bitmap->Width() * w);
        }
        if (h > maxH) {
            h = RoundEven(maxH);
            w = RoundEven(double(bitmap->Width()) / bitmap->Height() * h);
        }
        // A very flat bitmap can round to a height of 0, as 5000 by 2 does at width 800; the lower
        // bound of 1 keeps it a picture.
        scaled = TBitmap(bitmap->Image().scaled(std::max(w, 1), std::max(h, 1), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation));
        bitmap = &scaled;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveBitmapToStream(*bitmap, buffer, picture.Name, jpegQuality_);
    return buffer.data();
}

QByteArray TKRVWebExporter::PreviewPicture() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    canvas_->FetchPreviewImage(canvas_->Frames().empty() ? -1 : 0, buffer, QString());
    return buffer.data();
}

// With a list the files are collected in memory, otherwise written to the folder. The first
// failure ends the run, and files written before it stay.
bool TKRVWebExporter::WriteExportImages(const QString& folder, TWebStreamList* list)
{
    try {
        for (const TExportPicture& p : pictures_) {
            const QByteArray bytes = EncodePicture(p);
            if (list)
                list->push_back({folder + QLatin1Char('/') + p.Name, bytes});
            else if (!WriteOneFile(QDir(folder).filePath(p.Name), bytes))
                return false;
        }
        if (list) {
            list->push_back({folder + QLatin1Char('/') + QLatin1String(WebPlayerNames::PreviewFile), PreviewPicture()});
        } else if (!exportSingleFile_) {
            if (!WriteOneFile(QDir(folder).filePath(QLatin1String(WebPlayerNames::PreviewFile)), PreviewPicture()))
                return false;
        }
    } catch (const std::exception& e) {
        AddNotification(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TKRVWebExporter::WriteExportMedia(const QString& folder, TWebStreamList* list)
{
    if (media_.empty())
        return true;
    try {
        if (list) {
            for (size_t i = 0; i < media_.size(); ++i)
                list->push_back({folder + QLatin1Char('/') + exportMedia_[qsizetype(i)], *media_[i]});
            return true;
        }
        if (exportSingleFile_)
            return true; // the page carries its media
        if (exportMediaBlob_)
            return WriteOneFile(QDir(folder).filePath(QLatin1String(WebPlayerNames::ScriptMedia)),
                                MediaScriptText().toUtf8());
        for (size_t i = 0; i < media_.size(); ++i) {
            const QString path = QDir(folder).filePath(exportMedia_[qsizetype(i)]);
            QString error;
            // Does not use WriteOneFile, which would report at once: a failed write is accepted
            // when the path already holds exactly these bytes, since the page then finds its
            // medium.
            if (!WriteFileSafely(path, *media_[i], &error)) {
                QFile existing(path);
                if (existing.open(QIODevice::ReadOnly) && existing.readAll() == *media_[i])
                    continue;
                AddNotification(QStringLiteral("\"%1\" could not be written: %2").arg(path, error));
                return false;
            }
        }
    } catch (const std::exception& e) {
        AddNotification(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TKRVWebExporter::WriteOneFile(const QString& path, const QByteArray& data)
{
    QString error;
    if (WriteFileSafely(path, data, &error))
        return true;
    AddNotification(QStringLiteral("\"%1\" could not be written: %2").arg(path, error));
    return false;
}
