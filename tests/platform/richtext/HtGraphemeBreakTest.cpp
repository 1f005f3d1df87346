// The caret steps over grapheme clusters exactly as Unicode's own test data
// marks them: every line of GraphemeBreakTest.txt (Debian's unicode-data)
// whose characters this Qt knows is stepped through forwards and backwards,
// and a sample of them through the editor's keys.
#include "platform/richtext/HtTextBoundary.h"
#include "platform/richtext/HtmlEditor.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const char* const kTestFile = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";

struct TCase {
    int line = 0;
    QString text;
    std::vector<int> breaks; // offsets of the inner break marks and the end
};

// Reads the cases; lines with a character newer than this Qt's Unicode
// version are counted in skipped.
std::vector<TCase> ReadCases(QStringList& skipped)
{
    std::vector<TCase> cases;
    QFile f(QString::fromLatin1(kTestFile));
    if (!f.open(QIODevice::ReadOnly))
        return cases;
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(f.readLine());
        line = line.section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        TCase c;
        c.line = lineNo;
        bool known = true;
        for (const QString& token : line.split(u' ', Qt::SkipEmptyParts)) {
            if (token == QStringLiteral("\u00F7")) {
                if (!c.text.isEmpty())
                    c.breaks.push_back(int(c.text.size()));
            } else if (token == QStringLiteral("\u00D7")) {
                continue;
            } else {
                const char32_t cp = token.toUInt(nullptr, 16);
                if (QChar::unicodeVersion(cp) > QChar::currentUnicodeVersion())
                    known = false;
                c.text += QString::fromUcs4(&cp, 1);
            }
        }
        if (known)
            cases.push_back(c);
        else
            skipped << QString::number(lineNo);
    }
    return cases;
}

} // namespace

TEST(GraphemeBreak, EveryKnownLineOfTheUnicodeTestIsSteppedAtItsMarks)
{
    QStringList skipped;
    const std::vector<TCase> cases = ReadCases(skipped);
    ASSERT_GT(cases.size(), 500u) << "cannot read " << kTestFile << " (package unicode-data)";
    int failures = 0;
    for (const TCase& c : cases) {
        std::vector<int> forward;
        for (int at = 0; at < c.text.size();)
            forward.push_back(at = HtNextGrapheme(c.text, at));
        std::vector<int> backward;
        for (int at = int(c.text.size()); at > 0;)
            backward.insert(backward.begin(), at), at = HtPrevGrapheme(c.text, at);
        if (forward != c.breaks || backward != c.breaks)
            if (++failures <= 10)
                ADD_FAILURE() << "line " << c.line;
    }
    EXPECT_EQ(failures, 0);
    // The lines left out (characters newer than this Qt) are reported.
    RecordProperty("skipped_lines", skipped.join(u',').toStdString());
    std::printf("GraphemeBreakTest.txt: %zu lines stepped, %lld skipped%s%s\n", cases.size(),
                qlonglong(skipped.size()), skipped.isEmpty() ? "" : ": ", qPrintable(skipped.join(u' ')));
}

TEST(GraphemeBreak, TheEditorsKeysStepAtTheSameMarks)
{
    QStringList skipped;
    const std::vector<TCase> cases = ReadCases(skipped);
    ASSERT_FALSE(cases.empty());
    THtmlEditor ed;
    ed.SetSize(4000, 100);
    ed.SetStyles(QStringLiteral("p{white-space:pre}"));
    int checked = 0;
    for (size_t i = 0; i < cases.size(); i += 7) {
        const TCase& c = cases[i];
        bool plain = true;
        for (QChar ch : c.text)
            plain &= ch.unicode() >= 0x20 && ch.unicode() != 0x7F && !(ch.unicode() >= 0x80 && ch.unicode() < 0xA0)
                && ch.unicode() != 0x2028 && ch.unicode() != 0x2029;
        if (!plain)
            continue;
        ed.SetHTML(QStringLiteral("<p>") + c.text.toHtmlEscaped() + QStringLiteral("</p>"));
        ed.CaretStart();
        THtNode* text = ed.Current();
        if (!text || text->Text() != c.text)
            continue; // characters the HTML parser replaces (lone surrogates, non-characters)
        std::vector<int> steps;
        for (size_t k = 0; k < c.breaks.size(); ++k) {
            ed.KeyPress(Qt::Key_Right, QString(), Qt::NoModifier);
            steps.push_back(ed.CaretPos() - 1);
        }
        EXPECT_EQ(steps, c.breaks) << "line " << c.line;
        ++checked;
    }
    EXPECT_GT(checked, 40);
}
