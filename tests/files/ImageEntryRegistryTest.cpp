// Entry names of pictures and media: plain names from document data and the
// naming of the entries of one save.
#include "TestSupport.h"
#include "files/ImageEntryRegistry.h"
#include "files/ZipEntryNames.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(ZipEntryNames, DocumentDataBecomesAPlainFileName)
{
    // Each pair holds a name as document data may give it and the entry name expected. Everything
    // up to the last slash of either kind is cut off, and so is a drive prefix: "a:b:c.png" loses
    // "a:" as a drive and then only the second colon, giving "bc.png". Where nothing is left, as
    // for "dir/", the name becomes "image".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"shot.png", "shot.png"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\evil.png", "evil.png"},
        {"C:\\Users\\me\\shot.png", "shot.png"},
        {"C:shot.png", "shot.png"},
        {"a:b:c.png", "bc.png"},
        {"my..photo...png", "my.photo.png"},
        {"..", "image"},
        {"dir/", "image"},
        {"", "image"},
        {"tab\there\x01.png", "tabhere.png"},
        {"Bild \xC3\xA4.png", "Bild \xC3\xA4.png"},
    };
    for (const auto& c : cases) {
        const QString out = PlainEntryName(QString::fromUtf8(c.in));
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.in;
        // A cleaned name must also pass the check used on reading, or a saved document could hold
        // entries that are refused later.
        EXPECT_TRUE(IsSafeImageName(out)) << c.in;
    }
    // Reading is more lenient: only names that leave the folder are refused.
    EXPECT_TRUE(IsSafeImageName(QStringLiteral("my..photo.png")));
    EXPECT_FALSE(IsSafeImageName(QStringLiteral("../a.png")));
    EXPECT_EQ(ImageEntryName(QStringLiteral("a.png")), QStringLiteral("images/a.png"));
}

TEST(ImageEntryRegistry, SharesIdenticalItemsAndNumbersDifferentOnes)
{
    // One registry serves the whole sequence, so each expected name depends on the calls before it
    // and the order of the lines matters.
    TImageEntryRegistry registry;
    EXPECT_EQ(registry.Add("shot.png", "A"), "shot.png");
    EXPECT_EQ(registry.Add("SHOT.png", "A"), "shot.png");  // same bytes, name ignoring case
    EXPECT_EQ(registry.Add("shot.png", "B"), "shot2.png");
    // Taken names are compared ignoring case, so 3 is the next free number, but the new name keeps
    // the spelling it was given.
    EXPECT_EQ(registry.Add("Shot.PNG", "C"), "Shot3.PNG");
    EXPECT_EQ(registry.Add("shot.png", "B"), "shot2.png");  // shares the renamed entry
    EXPECT_EQ(registry.Add("shot2.png", "D"), "shot4.png"); // shot2 and shot3 taken
    EXPECT_EQ(registry.Add("back", "E"), "back");
    EXPECT_EQ(registry.Add("back", "F"), "back2");
    EXPECT_EQ(registry.Add("img007.jpg", "G"), "img007.jpg");
    // Digits at the end of the stem are the number that counts up: 007 becomes 8, without its
    // leading zeros.
    EXPECT_EQ(registry.Add("img007.jpg", "H"), "img8.jpg");
    EXPECT_EQ(registry.Add("../x/shot.png", "A"), "shot.png"); // reduced to the plain name first
    EXPECT_EQ(registry.Add("", "I"), "image");

    QStringList names;
    for (const auto& e : registry.Entries())
        names << e.Name;
    EXPECT_EQ(names, QStringList({"shot.png", "shot2.png", "Shot3.PNG", "shot4.png", "back", "back2", "img007.jpg",
                                  "img8.jpg", "image"}));
    // Shared items add no entry, so index 1 is the second distinct item.
    EXPECT_EQ(registry.Entries()[1].Data, "B");
    EXPECT_EQ(registry.IndexOf("SHOT4.PNG"), 3);
}

TEST(ImageEntryRegistry, NumbersTooLongForIntegersStillGiveFreeNames)
{
    TImageEntryRegistry registry;
    // Twenty digits do not fit a 64-bit integer, so the number cannot simply be read and raised by
    // one.
    const QString name = QStringLiteral("x99999999999999999999.png");
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i)
        seen.insert(registry.Add(name, QByteArray::number(i)));
    EXPECT_EQ(seen.size(), 5);
    EXPECT_EQ(registry.Count(), 5);
    // The next number, 1000000000000000000, has 19 digits and still fits a qint64.
    const qint64 big = 999999999999999999; // 18 digits still count
    EXPECT_EQ(registry.Add(QStringLiteral("y%1.png").arg(big), "a"), QStringLiteral("y%1.png").arg(big));
    EXPECT_EQ(registry.Add(QStringLiteral("y%1.png").arg(big), "b"), QStringLiteral("y%1.png").arg(big + 1));
}
