// The exporter's converters and equality tests shared by the SVG and web
// writers: MIME types, data URIs, resource equality, path text and fonts.
#include "files/KRVExporter.h"

#include "model/ValueHelpers.h"
#include "platform/Bitmap.h"
#include "platform/PathData.h"

#include <QFileInfo>
#include <cstring>

QString TKRVExporter::GetMimeType(const QString& fileName)
{
    struct TMime {
        const char* Extension;
        const char* Type;
    };
    static constexpr TMime Types[] = {
        {"mp3", "audio/mpeg"},        {"ogg", "audio/ogg"},          {"m4a", "audio/m4a"},
        {"mp4", "video/mp4"},         {"mpeg", "video/mpeg"},        {"mpg", "video/mpeg"},
        {"mpe", "video/mpeg"},        {"qt", "video/quicktime"},     {"mov", "video/quicktime"},
        {"webm", "video/webm"},       {"avi", "video/x-msvideo"},    {"png", "image/png"},
        {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},        {"gif", "image/gif"},
        {"svg", "image/svg+xml"},     {"ico", "image/vnd.microsoft.icon"}, {"json", "application/json"},
    };
    // The extension is what follows the last dot of the file's own name.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = name.mid(dot + 1).toLower();
    for (const TMime& m : Types)
        if (extension == QLatin1String(m.Extension))
            return QLatin1String(m.Type);
    return QString();
}

QString TKRVExporter::StreamToDataURI(const QByteArray& data, const QString& mimeType)
{
    return QStringLiteral("data:") + mimeType + QStringLiteral(";base64,") + QString::fromLatin1(data.toBase64());
}

bool TKRVExporter::StreamsEqual(const QByteArray* a, const QByteArray* b)
{
    if (a == b)
        return true;
    if (!a || !b || a->size() != b->size())
        return false;
    // Block by block, so that pictures that differ early stop early.
    constexpr qsizetype Block = 4096;
    for (qsizetype pos = 0; pos < a->size(); pos += Block) {
        const qsizetype n = std::min(Block, a->size() - pos);
        if (std::memcmp(a->constData() + pos, b->constData() + pos, size_t(n)) != 0)
            return false;
    }
    return true;
}

bool TKRVExporter::ResourcesEqual(const TSvgResource& a, const TSvgResource& b)
{
    if (a.Data && b.Data)
        return StreamsEqual(a.Data, b.Data);
    if (a.Data || b.Data || !a.Bitmap || !b.Bitmap)
        return false;
    if (a.Bitmap->IsEmpty() || b.Bitmap->IsEmpty())
        return a.Bitmap->IsEmpty() && b.Bitmap->IsEmpty();
    // QImage compares size, format and pixel rows.
    return a.Bitmap->Image() == b.Bitmap->Image();
}

QString TKRVExporter::PathDataToSvgText(const TPathData& path)
{
    return PathDataToSvg(path, [](float v) { return FloatToSvgStr(2, v); });
}

QString TKRVExporter::CssFontFamily(const QString& fontName) const
{
    // Font names come from documents and end up in CSS.
    const QString name = CssSafeFontList(fontName);
    for (const QString& row : fontAlternatives_) {
        const qsizetype eq = row.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(row).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return row.mid(eq + 1);
    }
    if (name.contains(QLatin1Char(' ')) && !name.startsWith(QLatin1Char('\'')))
        return QLatin1Char('\'') + name + QLatin1Char('\'');
    return name;
}
