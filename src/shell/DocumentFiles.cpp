/*
 * Answers questions about document paths without keeping state: what a suffix means for a save,
 * whether two paths meet in one file, and how a filter or a folder part is written. The save
 * classification can also walk a canvas's control tree to find content that a picture would lose.
 */
#include "shell/DocumentFiles.h"

#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVLink.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

void ScanObjects(const TControl& parent, TSaveFileKind& kind)
{
    for (TControl* c : parent.Controls()) {
        if (auto* o = dynamic_cast<TKRVObject*>(c)) {
            if (!dynamic_cast<TKRVLink*>(o) && !o->Href().isEmpty())
                kind.hasLinks = true;
            if (auto* p = dynamic_cast<TKRVCustomImage*>(o))
                if (!p->ImageEffects().empty() || !p->SkewZero())
                    kind.hasPictureMods = true;
        }
        ScanObjects(*c, kind);
    }
}

} // namespace

TSaveFileKind ClassifySaveFile(const QString& fileName, const TKRVCanvas* canvas)
{
    TSaveFileKind kind;
    const QString suffix = QFileInfo(fileName).suffix();
    kind.isDocument = suffix.compare(QLatin1String("pictx"), Qt::CaseInsensitive) == 0
                      || suffix.compare(QLatin1String("zentro"), Qt::CaseInsensitive) == 0;
    kind.isSvg = suffix.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
    // A name without a suffix lands here too, as it matches none of the document or SVG suffixes.
    kind.isBitmap = !kind.isDocument && !kind.isSvg;
    if (canvas)
        ScanObjects(*canvas, kind);
    return kind;
}

bool SameFilePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        const QString c = info.canonicalFilePath();
        // canonicalFilePath is empty for a file that does not exist; without the fallback two
        // different missing files would compare as equal.
        return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
    };
    return canonical(a) == canonical(b);
}

QString FileDialogFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs and drops a description left without patterns: "A|*.x|B" yields
    // just "A (*.x)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The dialog may match with letter case: the patterns are written in
        // lower case, as the files' extensions mostly are ("*.pictX").
        const QStringList patterns = parts[i + 1].toLower().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

QString FolderWithSeparator(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // For "/a/b.svg" the last slash is at 2, so left(3) gives "/a/".
    return slash < 0 ? QString() : path.left(slash + 1);
}
