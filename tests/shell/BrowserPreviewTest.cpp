// The animation preview in the web browser: where the file goes, that it is
// valid SVG that reads back with its animations, that each view has one file
// that goes with it, and that nothing outside the run's folder is touched.
#include "ShellTestSupport.h"

#include "shell/BrowserPreview.h"
#include "shell/Helpers.h"
#include "shell/Sharing.h"

#include "files/KRVReader.h"
#include "model/KRVShape.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// No desktop browser is found: the address reaches the test's opener.
struct TOpenerGuard {
    QTemporaryDir dir;
    QList<QUrl> opened;
    std::vector<std::pair<const char*, QByteArray>> saved;
    TOpenerGuard()
    {
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            saved.emplace_back(v, qgetenv(v));
            qputenv(v, dir.path().toUtf8());
        }
        SetUrlOpenerForTests([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~TOpenerGuard()
    {
        SetUrlOpenerForTests(nullptr);
        for (const auto& [name, value] : saved)
            qputenv(name, value);
    }
};

TKRVShape* AnimatedShape(TfrmVIEW* view, TKRVObject* slide)
{
    auto* s = new TKRVShape(view->CNV());
    s->SetName(QStringLiteral("box"));
    s->SetParent(slide);
    s->SetBounds(20, 20, 100, 60);
    auto* item = new TKRVAnimationItem;
    item->Scope = TAnimationScope::Hover;
    item->Kind = TAnimationKind::MoveBy;
    item->Trigger = QStringLiteral("*");
    item->Value1 = 10;
    item->Duration = 0.3f;
    s->AddAnimationItem(item);
    return s;
}

// xmllint --noout over the file.
bool XmlLintPasses(const QString& file, QString& error)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    if (!lint.waitForStarted(10000) || !lint.waitForFinished(60000)) {
        error = QStringLiteral("xmllint did not run: ") + lint.errorString();
        return false;
    }
    error = QString::fromUtf8(lint.readAllStandardError());
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}
} // namespace

TEST(BrowserPreview, PrivateFileReadsBackAndGoesWithItsView)
{
    TOpenerGuard opener;
    // A link planted under the preview's name in the shared temporary folder.
    const QString planted = QDir::tempPath() + QLatin1Char('/') + QString::fromLatin1(kAnimationPreviewFileName);
    const QString victim = opener.dir.filePath(QStringLiteral("victim.txt"));
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("keep");
    }
    const bool plantedHere = !QFileInfo::exists(planted) && QFile::link(victim, planted);

    TWindowFixture fx;
    TfrmMAIN& w = fx.Shown(900, 600);
    TKRVObject* slide = nullptr;
    TfrmVIEW* view = TWindowFixture::NewEmptyDocument(w, slide);
    ASSERT_TRUE(view);
    AnimatedShape(view, slide);

    const QString file = PreviewInWebBrowser(*view, w.TempFolder());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).fileName(), QString::fromLatin1(kAnimationPreviewFileName));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(file.startsWith(w.TempFolder().Path() + QLatin1Char('/')));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front().toLocalFile(), file);
    QString lintError;
    EXPECT_TRUE(XmlLintPasses(file, lintError)) << lintError.toStdString();
    {
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        ASSERT_TRUE(reader.LoadFromSVG(file));
        auto* box = dynamic_cast<TKRVObject*>(canvas.FindComponent(QStringLiteral("box")));
        ASSERT_TRUE(box);
        ASSERT_EQ(box->AnimationStack().size(), 1u);
        EXPECT_EQ(box->AnimationStack().front()->Kind, TAnimationKind::MoveBy);
        EXPECT_EQ(box->AnimationStack().front()->Scope, TAnimationScope::Hover);
    }
    // A second preview of the view: the same file, listed once.
    EXPECT_EQ(PreviewInWebBrowser(*view, w.TempFolder()), file);
    EXPECT_EQ(view->TemporaryFiles().count(file), 1);
    // Another view: a file of its own.
    TKRVObject* slide2 = nullptr;
    TfrmVIEW* view2 = TWindowFixture::NewEmptyDocument(w, slide2);
    ASSERT_TRUE(view2);
    const QString file2 = PreviewInWebBrowser(*view2, w.TempFolder());
    ASSERT_FALSE(file2.isEmpty());
    EXPECT_NE(file2, file);
    EXPECT_TRUE(QFileInfo::exists(file));
    // Closing the first view deletes its file only.
    view->SetAnyChanges(false);
    ASSERT_TRUE(w.CloseView(w.IndexOfView(view)));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(file2));
    // A document without a slide cannot be written: nothing opens.
    opener.opened.clear();
    delete slide2;
    EXPECT_TRUE(PreviewInWebBrowser(*view2, w.TempFolder()).isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
    view2->SetAnyChanges(false);

    if (plantedHere) {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), QByteArray("keep"));
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
        QFile::remove(planted);
    }
}
