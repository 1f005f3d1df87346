/*
 * Turns CSS font-family lists into families that are installed here, and measures the normal line
 * height of a font. A list is split at its commas, and each name is first looked up in a fixed
 * table of substitutes and then among the installed families. Both results are kept in caches that
 * live as long as the program and are emptied as a whole when they grow past a limit.
 */
#include "platform/richtext/HtFonts.h"

#include "platform/richtext/CssParser.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>

namespace {

// The families are read once, at the first call, and kept in lower case. A font installed later is
// not seen until the program starts again.
const QSet<QString>& InstalledFamilies()
{
    static const QSet<QString> families = [] {
        QSet<QString> s;
        for (const QString& f : QFontDatabase::families())
            s.insert(f.toLower());
        return s;
    }();
    return families;
}

// Names as the documents use them, lower case, to an installed family.
QString Substitute(const QString& lower)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> h;
        const QString sans = QStringLiteral("Liberation Sans");
        const QString serif = QStringLiteral("Liberation Serif");
        const QString mono = QStringLiteral("Liberation Mono");
        const QString dejaSans = QStringLiteral("DejaVu Sans");
        for (const char* n : {"arial", "helvetica", "helvetica neue", "helvetica light", "arial narrow", "sans-serif",
                              "lucida grande", "lucida sans", "lucida sans unicode", "segoe", "segoe ui",
                              "segoe ui semibold", "calibri", "candara", "optima", "avenir", "avenir next",
                              "system-ui", "-apple-system", "roboto", "ms sans serif", "trebuchet ms",
                              "gill sans", "franklin gothic medium", "arial black", "gadget", "impact",
                              "charcoal", "avant garde", "century gothic", "san francisco", "sf pro text",
                              "open sans", "noto sans", "ui-sans-serif", "tahoma"})
            h.insert(QLatin1String(n), sans);
        for (const char* n : {"verdana", "geneva", "dejavu sans"})
            h.insert(QLatin1String(n), dejaSans);
        for (const char* n : {"times new roman", "times", "serif", "georgia", "cambria", "garamond", "baskerville",
                              "baskerville old face", "book antiqua", "palatino", "palatino linotype",
                              "palatino lt std", "hoefler text", "lucida bright", "ms serif", "new york",
                              "ui-serif", "constantia"})
            h.insert(QLatin1String(n), serif);
        for (const char* n : {"courier new", "courier", "monospace", "consolas", "monaco", "menlo", "lucida console",
                              "jetbrains mono", "jetbrains mono light", "sf mono", "ui-monospace", "andale mono"})
            h.insert(QLatin1String(n), mono);
        for (const char* n : {"cursive", "fantasy", "comic sans ms", "brush script mt", "segoe script",
                              "copperplate", "copperplate gothic light", "papyrus"})
            h.insert(QLatin1String(n), sans);
        return h;
    }();
    // A name without an entry gives an empty string, which tells the caller to look for the family
    // itself.
    return table.value(lower);
}

QString Unquote(QString name)
{
    name = name.trimmed();
    // Both ends must be the same quote character. The size test keeps a lone quote from counting
    // as its own partner: "'Segoe UI'" has 10 characters and keeps the 8 between the quotes.
    if (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"') && name.back() == name.front())
        name = name.mid(1, name.size() - 2).trimmed();
    return name;
}

} // namespace

QStringList HtMapFontFamilies(const QString& cssFamilies)
{
    static QHash<QString, QStringList> cache;
    const auto hit = cache.constFind(cssFamilies);
    if (hit != cache.constEnd())
        return hit.value();
    QStringList out;
    // Order is kept and repeats are dropped. With the Liberation fonts installed, "Arial,
    // Helvetica, serif" gives Liberation Sans once, then Liberation Serif, and DejaVu Sans is
    // added at the end.
    auto add = [&](const QString& f) {
        if (!f.isEmpty() && !out.contains(f))
            out << f;
    };
    for (QStringView part : TCSSStyleSheet::SplitTopLevel(cssFamilies, u',')) {
        const QString name = Unquote(part.toString());
        if (name.isEmpty())
            continue;
        const QString lower = name.toLower();
        const QString sub = Substitute(lower);
        // Metric-compatible substitutes first, so that a drawing lays out
        // alike on every machine that has the project's fonts.
        if (!sub.isEmpty() && InstalledFamilies().contains(sub.toLower()))
            add(sub);
        else if (InstalledFamilies().contains(lower))
            add(name);
    }
    // Nothing on the list was found, so a fixed family keeps the answer from being empty.
    if (out.isEmpty())
        out << QStringLiteral("Liberation Sans");
    if (!out.contains(QStringLiteral("DejaVu Sans")))
        out << QStringLiteral("DejaVu Sans"); // characters the first fonts lack
    // The cache is emptied before the insertion, so it holds at most 513 lists.
    if (cache.size() > 512)
        cache.clear();
    cache.insert(cssFamilies, out);
    return out;
}

QString HtFirstFontFamily(const QString& cssFamilies)
{
    // This is the name as the document wrote it, without a check that it is installed.
    const QList<QStringView> parts = TCSSStyleSheet::SplitTopLevel(cssFamilies, u',');
    return parts.isEmpty() ? QString() : Unquote(parts.front().toString());
}

float HtNormalLineHeight(const QFont& font)
{
    static QHash<QString, float> cache;
    // The key covers the font's attributes, size included, so each size has its own entry.
    const QString key = font.key();
    const auto hit = cache.constFind(key);
    if (hit != cache.constEnd())
        return hit.value();
    const QFontMetricsF fm(font);
    // A negative leading counts as 0: an ascent of 14.5, a descent of 3.5 and a leading of -1 give
    // 18, not 17.
    const float h = float(fm.ascent() + fm.descent() + std::max<qreal>(0, fm.leading()));
    if (cache.size() > 1024)
        cache.clear();
    cache.insert(key, h);
    return h;
}
