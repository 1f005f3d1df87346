// The help reader: site maps, lookups, extraction and its refusals.
#include "shell/HelpReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Wraps the given entries in a site map. The default rootExtra binds the qd prefix to the schema
// address, and a test can pass another binding. Both values go into one arg() call, so a percent
// sign in the entries is not taken for a placeholder.
QByteArray Sitemap(const QString& urls, const QString& rootExtra = QStringLiteral(
                                            "xmlns:qd=\"http://help.pictova.invalid/schema/\""))
{
    return QStringLiteral("<?xml version=\"1.0\"?><urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\" %1>%2"
                          "</urlset>")
        .arg(rootExtra, urls)
        .toUtf8();
}

// Builds one entry. The attributes go in as raw XML, so callers write their own quotes, and an
// empty string gives a qd:quipdoc element without attributes.
QString Url(const QString& loc, const QString& priority, const QString& attributes)
{
    return QStringLiteral("<url><loc>%1</loc><priority>%2</priority><qd:quipdoc %3/></url>").arg(loc, priority, attributes);
}

// Records the addresses the reader asks to show, in order. The handler keeps a pointer to this
// object, so the object must stay in place for as long as the reader may call it.
struct Shown {
    QStringList addresses;
    void Connect(TQuipdoc& reader)
    {
        reader.OnShowHelp = [this](TQuipdoc&, const QString& address) { addresses << address; };
    }
};

// A help folder with a site map, opened as a local help.
struct LocalHelp {
    QTemporaryDir dir;
    TQuipdoc reader;
    Shown shown;
    explicit LocalHelp(const QByteArray& sitemap)
    {
        QFile map(dir.filePath(QStringLiteral("sitemap.xml")));
        // EXPECT is used because the ASSERT macros return from the function, which GoogleTest does
        // not support in a constructor. A failure here is recorded and the test goes on.
        EXPECT_TRUE(map.open(QIODevice::WriteOnly));
        map.write(sitemap);
        map.close();
        QFile index(dir.filePath(QStringLiteral("index.html")));
        EXPECT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("<p>x</p>");
        index.close();
        // Both files are closed by now, so their content is on disk. Only index.html is named; the
        // site map is found in the same folder.
        EXPECT_TRUE(reader.OpenLocalFile(dir.filePath(QStringLiteral("index.html"))));
        shown.Connect(reader);
    }
    // Puts the expected address together by hand instead of asking the reader, so that an error in
    // the reader's own address building cannot hide.
    QString FileUrl(const QString& name) const
    {
        return QStringLiteral("file://") + QFileInfo(dir.path()).absoluteFilePath() + QLatin1Char('/') + name;
    }
};

// Runs a command-line tool and waits up to 20 seconds for it. A failed ASSERT leaves only this
// helper: the calling test is marked as failed but carries on with its next line.
void RunTool(const QString& program, const QStringList& args, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    ASSERT_TRUE(p.waitForFinished(20000)) << program.toStdString() << " did not run";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

} // namespace

TEST(HelpReader, SitemapPrefixBaseHrefAndPriority)
{
    // The prefix comes only from the exact schema URI; the base is stripped
    // in any letter case; href beats loc, also for the default page.
    LocalHelp help(Sitemap(QStringLiteral("<qd:quipdoc baseloc=\"http://Example.org/help/\"/>") +
                           Url(QStringLiteral("http://example.ORG/help/a.html"), QStringLiteral("0.5"),
                               QStringLiteral("context=\"7\" keyword=\"alpha\" title=\"A\"")) +
                           Url(QStringLiteral("b.html"), QStringLiteral("0.9"),
                               QStringLiteral("keyword=\"beta\" href=\"other.html\""))));
    EXPECT_EQ(help.reader.BaseLocation(), QStringLiteral("http://Example.org/help/"));
    EXPECT_EQ(help.reader.TopicAddress(0), QStringLiteral("a.html"));
    // The second entry wins with priority 0.9 over 0.5, and its href replaces the "b.html" from
    // loc.
    EXPECT_EQ(help.reader.DefaultPage(), QStringLiteral("other.html"));
    EXPECT_TRUE(help.reader.ShowHelpContext(7));
    EXPECT_TRUE(help.reader.ShowHelpKeyword(QStringLiteral("BETA")));
    EXPECT_EQ(help.shown.addresses, QStringList({help.FileUrl(QStringLiteral("a.html")), help.FileUrl(QStringLiteral("other.html"))}));

    // The schema address lacks only its final slash here. The entry still counts as a topic, since
    // loc and priority are plain site map elements, but its context and keyword are ignored.
    LocalHelp wrongUri(Sitemap(Url(QStringLiteral("a.html"), QStringLiteral("1"), QStringLiteral("context=\"7\" keyword=\"k\"")),
                               QStringLiteral("xmlns:qd=\"http://help.pictova.invalid/schema\"")));
    EXPECT_EQ(wrongUri.reader.TopicCount(), 1);
    EXPECT_EQ(wrongUri.reader.DefaultPage(), QStringLiteral("a.html"));
    EXPECT_FALSE(wrongUri.reader.ShowHelpContext(7));
    EXPECT_FALSE(wrongUri.reader.ShowHelpKeyword(QStringLiteral("k")));
}

TEST(HelpReader, DefaultPageTieAndClearing)
{
    LocalHelp tie(Sitemap(Url(QStringLiteral("a.html"), QStringLiteral("0.5"), {}) +
                          Url(QStringLiteral("b.html"), QStringLiteral("0.5"), {})));
    // With equal priorities the first entry stays; a later one has to be strictly higher to
    // replace it.
    EXPECT_EQ(tie.reader.DefaultPage(), QStringLiteral("a.html"));
    // A child without a topic that outranks the choice clears it.
    LocalHelp cleared(Sitemap(Url(QStringLiteral("a.html"), QStringLiteral("0.5"), {}) +
                              QStringLiteral("<url><priority>0.8</priority></url>")));
    // The second entry has no loc, but its 0.8 beats 0.5 and removes a.html as the choice. The
    // reader then falls back to index.html.
    EXPECT_EQ(cleared.reader.DefaultPage(), QStringLiteral("index.html"));
    LocalHelp notNumber(Sitemap(Url(QStringLiteral("a.html"), QStringLiteral("x"), {}) +
                                Url(QStringLiteral("b.html"), QStringLiteral("0.1"), {})));
    // A priority that is not a number loses even to 0.1, although its entry comes first.
    EXPECT_EQ(notNumber.reader.DefaultPage(), QStringLiteral("b.html"));
}

TEST(HelpReader, LookupsContextsKeywordsAndAKeywords)
{
    // All three topics carry the A-keyword k, once in a comma-separated list and once in upper
    // case. Two of them share the keyword "same" in different letter case.
    LocalHelp help(Sitemap(Url(QStringLiteral("one.html"), QStringLiteral("1"),
                               QStringLiteral("context=\"5\" keyword=\"same\" akeywords=\"k,x\"")) +
                           Url(QStringLiteral("two.html"), QStringLiteral("0"), QStringLiteral("keyword=\"Same\" akeywords=\"K\"")) +
                           Url(QStringLiteral("three.html"), QStringLiteral("0"), QStringLiteral("akeywords=\"k\""))));
    EXPECT_FALSE(help.reader.ShowHelpContext(0));
    // A topic with context 5 exists, so this shows that the sign is not dropped. Neither refused
    // call reaches the handler.
    EXPECT_FALSE(help.reader.ShowHelpContext(-5));
    EXPECT_TRUE(help.shown.addresses.isEmpty());
    // Two topics match this keyword, and the first in site map order is shown.
    EXPECT_TRUE(help.reader.ShowHelpKeyword(QStringLiteral("same")));
    EXPECT_EQ(help.shown.addresses.takeLast(), help.FileUrl(QStringLiteral("one.html")));
    // The index counts the topics that match k: 0 is one.html, 1 is two.html, 2 is three.html.
    // Values outside that range are moved to the nearest end, so 7 gives three.html and -1 gives
    // one.html.
    for (const auto& [index, page] : {std::pair{2, "three.html"}, {7, "three.html"}, {-1, "one.html"}}) {
        EXPECT_TRUE(help.reader.ShowHelpAKeyword(QStringLiteral("k"), index));
        EXPECT_EQ(help.shown.addresses.takeLast(), help.FileUrl(QString::fromLatin1(page))) << index;
    }
    QStringList contexts, keywords;
    help.reader.ListContexts(contexts);
    help.reader.ListKeywords(keywords);
    EXPECT_EQ(contexts, QStringList{QStringLiteral("5")});
    // "same" and "Same" are listed once, in the spelling that came first.
    EXPECT_EQ(keywords, QStringList{QStringLiteral("same")});
    // A path that climbs out is refused.
    EXPECT_TRUE(help.reader.GetFileUrl(QStringLiteral("../secret.html")).isEmpty());
    // Without a handler showing raises.
    help.reader.OnShowHelp = nullptr;
    EXPECT_THROW(help.reader.ShowHelpDefaultPage(), EQuipdocError);
}

TEST(HelpReader, ZipOpenedOnceAnotherDeletesTheFolderCloseDeletes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("src/sub"));
    QFile map(dir.filePath(QStringLiteral("src/sitemap.xml")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(Sitemap(Url(QStringLiteral("sub/page.html"), QStringLiteral("1"), QStringLiteral("context=\"3\""))));
    map.close();
    QFile page(dir.filePath(QStringLiteral("src/sub/page.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>page</p>");
    page.close();
    // The tool runs inside src and packs ".", so the names in the archive are relative to src and
    // sitemap.xml sits at its root.
    RunTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("../a.qdoc"), QStringLiteral(".")},
        dir.filePath(QStringLiteral("src")));
    // b.qdoc has the same content under another name. When it is opened later, the new extraction
    // can only be due to the different file.
    QFile::copy(dir.filePath(QStringLiteral("a.qdoc")), dir.filePath(QStringLiteral("b.qdoc")));

    TQuipdoc reader;
    ASSERT_TRUE(reader.OpenZipFile(dir.filePath(QStringLiteral("a.qdoc"))));
    const QString first = reader.TempFolder();
    EXPECT_TRUE(QFileInfo::exists(first + QStringLiteral("/sub/page.html")));
    // The extracted pages must not be readable by the group or by others, because the folder lies
    // in the shared temporary location.
    EXPECT_EQ(QFile(first).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // Deleting an extracted page serves as a marker: if the reader extracted the archive again,
    // the page would be back.
    QFile::remove(first + QStringLiteral("/sub/page.html"));
    // The same file by another spelling of its path, and through a link.
    QFile::link(dir.filePath(QStringLiteral("a.qdoc")), dir.filePath(QStringLiteral("link.qdoc")));
    for (const char* same : {"src/../a.qdoc", "link.qdoc"}) {
        ASSERT_TRUE(reader.OpenZipFile(dir.path() + QLatin1Char('/') + QLatin1String(same)));
        EXPECT_EQ(reader.TempFolder(), first) << same;
        EXPECT_FALSE(QFileInfo::exists(first + QStringLiteral("/sub/page.html"))) << "extracted again: " << same;
    }
    // Names differing in letter case are different files here.
    QFile::copy(dir.filePath(QStringLiteral("a.qdoc")), dir.filePath(QStringLiteral("A.qdoc")));
    ASSERT_TRUE(reader.OpenZipFile(dir.filePath(QStringLiteral("A.qdoc"))));
    // The reader holds one extraction at a time; opening a different file deletes the folder of
    // the one before.
    EXPECT_FALSE(QFileInfo::exists(first)) << "the other file reused the first extraction";
    const QString upper = reader.TempFolder();
    EXPECT_TRUE(QFileInfo::exists(upper + QStringLiteral("/sub/page.html")));
    ASSERT_TRUE(reader.OpenZipFile(dir.filePath(QStringLiteral("b.qdoc"))));
    EXPECT_FALSE(QFileInfo::exists(upper));
    EXPECT_EQ(reader.DefaultPage(), QStringLiteral("sub/page.html"));
    const QString second = reader.TempFolder();
    QFile stream(dir.filePath(QStringLiteral("a.qdoc")));
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    // The archive comes from the stream and the second argument is just a name: no file called
    // stream.qdoc exists.
    ASSERT_TRUE(reader.OpenZipStream(stream, QStringLiteral("stream.qdoc")));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(reader.DefaultPage(), QStringLiteral("sub/page.html"));
    const QString third = reader.TempFolder();
    reader.Close();
    EXPECT_FALSE(QFileInfo::exists(third));
    EXPECT_FALSE(reader.IsOpen());
    // An empty path and a missing file raise an exception; they are not reported through the
    // return value.
    EXPECT_THROW(reader.OpenZipFile(QString()), EQuipdocError);
    EXPECT_THROW(reader.OpenZipFile(dir.filePath(QStringLiteral("missing.qdoc"))), EQuipdocError);
}

TEST(HelpReader, HostileZipsAreRefused)
{
    QTemporaryDir dir;
    // Each archive gets a valid index.html plus one bad entry, so a refusal can only be due to
    // that entry. For the link, create_system 3 means Unix, the upper 16 bits of external_attr
    // hold the file mode, 0o120777 marks a symbolic link, and the entry's content is the link's
    // target.
    const QString py = QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('index.html', '<p>ok</p>')
kind = sys.argv[2]
if kind == 'parent':
    z.writestr('../escape.html', 'x')
elif kind == 'absolute':
    z.writestr('/tmp/escape.html', 'x')
elif kind == 'link':
    info = zipfile.ZipInfo('link.html')
    info.create_system = 3
    info.external_attr = (0o120777 << 16)
    z.writestr(info, '/etc/passwd')
z.close()
)");
    QStringList files;
    for (const char* kind : {"parent", "absolute", "link"}) {
        const QString file = dir.filePath(QStringLiteral("py-%1.qdoc").arg(QLatin1String(kind)));
        RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), py, file, QLatin1String(kind)}, dir.path());
        files << file;
    }
    // Info-ZIP stores a symbolic link as a link with -y.
    QDir(dir.path()).mkpath(QStringLiteral("tree"));
    QFile::link(QStringLiteral("/etc/hostname"), dir.filePath(QStringLiteral("tree/link.html")));
    RunTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-y"), QStringLiteral("../infozip-link.qdoc"), QStringLiteral("link.html")},
        dir.filePath(QStringLiteral("tree")));
    files << dir.filePath(QStringLiteral("infozip-link.qdoc"));
    // Info-ZIP keeps a "../" step it is given.
    QFile up(dir.filePath(QStringLiteral("up.html")));
    ASSERT_TRUE(up.open(QIODevice::WriteOnly));
    up.write("x");
    up.close();
    // Runs in tree, so "../up.html" names the file just written one level above, and the archive
    // keeps that step in the entry name.
    RunTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("../infozip-parent.qdoc"), QStringLiteral("../up.html")},
        dir.filePath(QStringLiteral("tree")));
    files << dir.filePath(QStringLiteral("infozip-parent.qdoc"));
    // It strips a leading "/", so zipnote renames the entry to an absolute path.
    RunTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("../infozip-absolute.qdoc"), QStringLiteral("../up.html")},
        dir.filePath(QStringLiteral("tree")));
    {
        QProcess note;
        note.start(QStringLiteral("zipnote"), {QStringLiteral("-w"), dir.filePath(QStringLiteral("infozip-absolute.qdoc"))});
        ASSERT_TRUE(note.waitForStarted(20000)) << "zipnote did not start";
        // zipnote -w reads its instructions from standard input: a line "@ name" picks an entry,
        // and a following "@=" line gives it the new name.
        note.write("@ ../up.html\n@=/tmp/escape.html\n@ (comment above this line)\n@ (zip file comment below this line)\n");
        // Closing the channel tells zipnote that its input has ended; otherwise it would keep
        // waiting and the test would run into the time limit.
        note.closeWriteChannel();
        ASSERT_TRUE(note.waitForFinished(20000));
        ASSERT_EQ(note.exitCode(), 0) << note.readAllStandardError().toStdString();
    }
    files << dir.filePath(QStringLiteral("infozip-absolute.qdoc"));

    // The reader extracts below the temporary folder: a private one here, so
    // that folders other tests make at the same time do not count.
    QTemporaryDir scratch;
    // A null result means the variable was not set, which differs from set but empty. The code
    // after the loop uses this to remove the variable or put the old value back.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // On Unix, QDir::tempPath() follows TMPDIR, so from here on both the reader and the listings
    // below use the scratch folder.
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    const QStringList before = QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& file : files) {
        // A new reader for each file, so that an extraction from the previous round cannot
        // influence the result.
        TQuipdoc reader;
        EXPECT_THROW(reader.OpenZipFile(file), EQuipdocError) << file.toStdString();
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_TRUE(reader.TempFolder().isEmpty());
    }
    // A refusal must also remove whatever was already unpacked: each archive leads to an
    // exception, yet the list of folders has to be the same as before the loop.
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before) << "a folder was left";
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    // TMPDIR has its old state again, so this looks in the usual temporary folder, normally /tmp,
    // where the absolute entry points.
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/escape.html")));
}
