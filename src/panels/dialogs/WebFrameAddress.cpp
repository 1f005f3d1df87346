/*
 * Turns address text into other text by searching and cutting, without any request. ExtractID and
 * ExtractTime look for markers in a lower-case copy and cut from the original at the same
 * positions. EmbedAddress builds on ExtractID, and both readers understand the addresses it
 * writes, so an embed address can be converted again. PosterName fills the pattern of its kind.
 * The endpoints are the only shared state.
 */
#include "panels/dialogs/WebFrameAddress.h"

#include <QFileInfo>

namespace {

// Lower case of the ASCII letters only, so positions match the address.
QString AsciiLower(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return lower;
}

// Gives the whole text when the character does not occur, so cuts can be nested without a test.
QString CutBefore(const QString& text, QChar c, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    const qsizetype at = text.indexOf(c, 0, cs);
    return at < 0 ? text : text.left(at);
}

bool IsYoutubeIdChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
}

bool AllOf(const QString& text, int maxLength, bool (*allowed)(QChar))
{
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    for (QChar c : text)
        if (!allowed(c))
            return false;
    return true;
}

// The integer the text starts as a whole, or 0.
int WholeNumber(const QString& text)
{
    bool ok = false;
    // toInt refuses trailing characters: "90" gives 90, while "1m30", "-5" and a number too large
    // for int give 0.
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

TWebFrameEndpoints& WebFrameEndpoints()
{
    // One instance for the whole program, returned by reference, so a change made by a caller
    // holds for later requests.
    static TWebFrameEndpoints endpoints;
    return endpoints;
}

QString ExtractID(TWebContent kind, const QString& url)
{
    const QString lower = AsciiLower(url);
    QString id;
    if (kind == TWebContent::Youtube) {
        // The order of the list decides, not the position in the address: the first marker that
        // occurs at all is taken. From "?v=abc&t=5" the rest is "abc&t=5", which the cuts below
        // shorten to "abc". Without a marker the id stays empty and AllOf rejects it.
        for (const char* marker : {"v=", "youtu.be/", "/embed/", "/v/", "/live/"}) {
            const qsizetype at = lower.indexOf(QLatin1String(marker));
            if (at >= 0) {
                id = url.mid(at + qsizetype(qstrlen(marker)));
                break;
            }
        }
        id = CutBefore(CutBefore(id, QLatin1Char('?')), QLatin1Char('&'));
        return AllOf(id, 64, IsYoutubeIdChar) ? id : QString();
    }
    if (kind == TWebContent::Vimeo) {
        // The longer marker comes first: with "vimeo.com/" alone, "/video/123" would leave
        // "video/123", which is no number.
        for (const char* marker : {"vimeo.com/video/", "vimeo.com/"}) {
            const qsizetype at = lower.indexOf(QLatin1String(marker));
            if (at >= 0) {
                id = url.mid(at + qsizetype(qstrlen(marker)));
                break;
            }
        }
        id = CutBefore(CutBefore(id, QLatin1Char('?')), QLatin1Char('#'));
        return AllOf(id, 20, [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }) ? id : QString();
    }
    return QString();
}

int ExtractTime(TWebContent kind, const QString& url)
{
    const QString lower = AsciiLower(url);
    if (kind == TWebContent::Youtube) {
        qsizetype at = -1;
        for (const char* marker : {"?t=", "&t=", "&start="})
            if ((at = lower.indexOf(QLatin1String(marker))) >= 0)
                break;
        if (at < 0)
            return 0;
        // Both spellings are brought to "start=", so that the value begins at position 6:
        // "&t=90&x=1" becomes "t=90&x=1", "start=90&x=1", "start=90" and then 90.
        QString text = url.mid(at + 1);
        if (text.startsWith(QLatin1String("t="), Qt::CaseInsensitive))
            text = QStringLiteral("start=") + text.mid(2);
        text = CutBefore(text, QLatin1Char('&'));
        return WholeNumber(text.mid(6));
    }
    if (kind == TWebContent::Vimeo) {
        const qsizetype at = lower.indexOf(QLatin1String("#t="));
        if (at < 0)
            return 0;
        QString text = CutBefore(CutBefore(url.mid(at), QLatin1Char('&')), QLatin1Char('?'));
        // The search for "s" begins at the marker, so earlier letters of the address do not
        // matter: "#t=90s" becomes "#t=90", and the text from position 3 is "90".
        text = CutBefore(text, QLatin1Char('s'), Qt::CaseInsensitive);
        return WholeNumber(text.mid(3));
    }
    return 0;
}

QString EmbedAddress(TWebContent kind, const QString& url, int startSeconds)
{
    const QString id = ExtractID(kind, url);
    if (id.isEmpty())
        return url;
    if (kind == TWebContent::Youtube) {
        QString embed = QStringLiteral("https://www.youtube.com/embed/") + id + QStringLiteral("?autoplay=1");
        if (startSeconds > 0)
            embed += QStringLiteral("&start=") + QString::number(startSeconds);
        return embed;
    }
    if (kind == TWebContent::Vimeo) {
        QString embed = QStringLiteral("https://player.vimeo.com/video/") + id + QStringLiteral("?autoplay=1");
        if (startSeconds > 0)
            embed += QStringLiteral("&#t=") + QString::number(startSeconds) + QLatin1Char('s');
        return embed;
    }
    return url;
}

QString PresentationPreviewAddress(const QString& url)
{
    QString base = CutBefore(url, QLatin1Char('?'));
    if (base.isEmpty())
        return QString();
    // The extension of the last path segment only ("/a.b/demo" has none).
    const qsizetype slash = base.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > slash && dot > base.indexOf(QLatin1String("://")) + 2)
        base.truncate(dot);
    // "/show/demo.html?x=1" has become "/show/demo" here and gives "/show/demo/preview.jpg".
    return base + QStringLiteral("/preview.jpg");
}

QString PresentationPosterKey(const QString& url)
{
    QString segment = CutBefore(CutBefore(url, QLatin1Char('?')), QLatin1Char('#'));
    // The "://" holds two slashes itself; without a third there is no path, and the host must not
    // become the key.
    if (segment.contains(QLatin1String("://")) && segment.count(QLatin1Char('/')) <= 2)
        segment.clear(); // only a host
    segment = segment.mid(segment.lastIndexOf(QLatin1Char('/')) + 1);
    // Only the last extension goes: "my show.v2.html" becomes "my show.v2", and the filter below
    // leaves "myshowv2".
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        segment.truncate(dot);
    QString key;
    for (QChar c : segment)
        if (IsYoutubeIdChar(c))
            key += c;
    return key.isEmpty() ? QStringLiteral("presentation") : key;
}

QString PosterNamePattern(TWebContent kind)
{
    switch (kind) {
    case TWebContent::Youtube:
        return QStringLiteral("youtube$poster%1.jpg");
    case TWebContent::Vimeo:
        return QStringLiteral("vimeo$poster%1.jpg");
    case TWebContent::Zentro:
        return QStringLiteral("zentrofile$poster%1.jpg");
    case TWebContent::Custom:
        break;
    }
    return QStringLiteral("%1.jpg");
}

QString PosterName(TWebContent kind, const QString& key, const QString& extension)
{
    QString name = PosterNamePattern(kind).arg(key);
    // Relies on each pattern ending in these four characters; a new pattern must do so too.
    name.chop(4); // ".jpg"
    return name + extension;
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
