// Step glyphs and the RTF text encoding of shared descriptions.
#include "shell/Sharing.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <gtest/gtest.h>

TEST(Sharing, StepGlyphTable)
{
    struct Case {
        const char* text;
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {"1", "\\u10102?", "&#10102;"},
        {"10", "\\u10111?", "&#10111;"},
        {"11", "\\u9451?", "&#9451;"},
        {"20", "\\u9460?", "&#9460;"},
        {"A", "\\u-10180?\\u-8880?", "&#127312;"},
        {"Z", "\\u-10180?\\u-8855?", "&#127337;"},
        {"a", "\\u9424?", "&#9424;"},
        {"DE", "DE", "DE"},
        {"21", "21", "21"},
        {"0", "0", "0"},
        {"<{x}>", "<\\{x\\}>", "&lt;{x}&gt;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepNumberGlyph(QString::fromLatin1(c.text), TGlyphMode::Rtf), QString::fromLatin1(c.rtf)) << c.text;
        EXPECT_EQ(StepNumberGlyph(QString::fromLatin1(c.text), TGlyphMode::Html), QString::fromLatin1(c.html)) << c.text;
    }
    // "A" really is U+1F150 written as its UTF-16 pair.
    EXPECT_EQ(0xD83C - 65536, -10180);
    EXPECT_EQ(0xDD50 - 65536, -8880);
}

TEST(Sharing, RtfEncodeTextSignedUnits)
{
    EXPECT_EQ(RtfEncodeText(QStringLiteral("a\\b{c}")), QStringLiteral("a\\\\b\\{c\\}"));
    EXPECT_EQ(RtfEncodeText(QStringLiteral("\u00e4")), QStringLiteral("{\\u228}"));
    EXPECT_EQ(RtfEncodeText(QStringLiteral("\u7fff\u8000\uffff")), QStringLiteral("{\\u32767}{\\u-32768}{\\u-1}"));
    EXPECT_EQ(RtfEncodeText(QString::fromUtf16(u"\U0001F600")), QStringLiteral("{\\u-10179}{\\u-8704}"));
}

TEST(Sharing, TemporarySharesArePrivateAndNeverCollide)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(MakeShareFileName(QStringLiteral(".pictx"), now), QStringLiteral("Pict-20260304-050607.pictx"));
    QString folder;
    {
        TShareTempFolder shares;
        const QString first = shares.CreateFile(QStringLiteral(".png"), now);
        const QString second = shares.CreateFile(QStringLiteral(".png"), now);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        EXPECT_TRUE(first.endsWith(QStringLiteral("/Pict-20260304-050607.png")));
        EXPECT_TRUE(second.endsWith(QStringLiteral("/Pict-20260304-050607-2.png")));
        folder = shares.Path();
        EXPECT_EQ(QFile(folder).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::Permissions());
        shares.Remove(first);
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_TRUE(QFileInfo::exists(second));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}
