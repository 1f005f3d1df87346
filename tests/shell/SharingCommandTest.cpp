// The share command in the main window: the dialogs it asks, what reaches
// the clipboard, files chosen and temporary, opening them afterwards, and
// temporary files going with their view.
#include "DocumentTabsSupport.h"

#include "shell/Helpers.h"
#include "shell/MainActions.h"
#include "shell/SharingCommand.h"
#include "shell/SharingDialogs.h"
#include "shell/SharingFormats.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {

class TScriptedSharing : public SharingDialogs {
public:
    std::deque<TShareChoice> choices; // answers of the share dialog; none cancels
    int shareRuns = 0;
    std::deque<QString> fileAnswers; // answers of the file question; none cancels
    QStringList fileQuestions;
    QStringList infoTexts;
    std::vector<int> infoFormats;

    TShareChoice RunShare(QWidget*, TUserdata& settings) override
    {
        ++shareRuns;
        if (choices.empty())
            return {};
        const TShareChoice c = choices.front();
        choices.pop_front();
        settings.SetShareFormat(QLatin1String(ShareFormatInfo(c.format).name));
        return c;
    }
    QString AskShareFile(QWidget*, const QString& suggested, const QString& extension) override
    {
        fileQuestions << suggested + QLatin1Char('|') + extension;
        if (fileAnswers.empty())
            return QString();
        const QString a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
    void RunShareTempInfo(QWidget*, const QString& text, int format) override
    {
        infoTexts << text;
        infoFormats.push_back(format);
    }
};

struct TShareFixture : TWindowFixture {
    TScriptedSharing* sharing = nullptr;
    TfrmMAIN* w = nullptr;
    QStringList opened; // addresses handed to the desktop

    explicit TShareFixture(bool withSharing = true)
    {
        services.dialogs = std::make_unique<TScriptedDialogs>();
        if (withSharing) {
            auto s = std::make_unique<TScriptedSharing>();
            sharing = s.get();
            services.sharing = std::move(s);
        }
        SetUrlOpenerForTests([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        w = &Shown(900, 600);
    }
    ~TShareFixture()
    {
        window.reset();
        SetUrlOpenerForTests({});
    }
    // Opens a document of one 200 x 100 slide written as Name.
    TfrmVIEW* Open(const char* name)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(WriteDocument(path));
        EXPECT_TRUE(w->OpenFile(path));
        return w->CurrentView();
    }
    bool Share(int format, int target, bool open = false) { return w->ShareAs(format, target, true, true, open); }
    // What the clipboard holds (an empty offer after clear()).
    const QMimeData* Clip() const
    {
        static const QMimeData empty;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data : &empty;
    }
};

bool OnlyOwnerMayEnter(const QString& folder)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    return (QFile(folder).permissions() & others) == QFile::Permissions();
}

} // namespace

TEST(SharingCommand, ShareButtonRunsTheDialogThenShares)
{
    TShareFixture f;
    QAction* share = f.w->Actions()["btnShare"];
    EXPECT_FALSE(share->isEnabled()); // no document yet
    f.Open("doc.pictx");
    ASSERT_TRUE(share->isEnabled());
    f.sharing->choices.push_back({sfPNG, stClipboard});
    share->trigger();
    EXPECT_EQ(f.sharing->shareRuns, 1);
    ASSERT_TRUE(f.Clip()->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(f.Clip()->imageData()).size(), QSize(200, 100));
    // Cancelled: nothing shared.
    QGuiApplication::clipboard()->clear();
    share->trigger();
    EXPECT_EQ(f.sharing->shareRuns, 2);
    EXPECT_FALSE(f.Clip()->hasImage());

    // Without the share dialogs the command stays disabled.
    f.window.reset();
    TShareFixture bare(false);
    bare.Open("doc.pictx");
    EXPECT_FALSE(bare.w->Actions()["btnShare"]->isEnabled());
}

TEST(SharingCommand, EachFormatReachesTheClipboardAsItsKind)
{
    TShareFixture f;
    f.Open("doc.pictx");
    for (int format : {sfPNG, sfJPG, sfBMP}) {
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(f.Share(format, stClipboard)) << format;
        // A picture, not the encoded bytes of its format.
        EXPECT_TRUE(f.Clip()->hasImage()) << format;
        for (const QString& type : f.Clip()->formats())
            EXPECT_FALSE(type == QLatin1String("image/jpeg") || type == QLatin1String("image/bmp")) << format;
    }
    ASSERT_TRUE(f.Share(sfSVG, stClipboard));
    EXPECT_TRUE(f.Clip()->data(QStringLiteral("image/svg+xml")).startsWith("<svg")); // no byte-order mark
    ASSERT_TRUE(f.Share(sfRTF, stClipboard));
    EXPECT_TRUE(f.Clip()->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
    EXPECT_EQ(f.Clip()->data(QStringLiteral("application/rtf")), f.Clip()->data(QStringLiteral("text/rtf")));
    ASSERT_TRUE(f.Share(sfHTML, stClipboard));
    EXPECT_TRUE(f.Clip()->text().startsWith(QStringLiteral("<!DOCTYPE html>\r\n")));
    ASSERT_TRUE(f.Share(sfQD, stClipboard));
    EXPECT_TRUE(f.Clip()->text().contains(QStringLiteral("<pictfilename value=\"") + f.dir.filePath("doc.pictx")));
    // The paste format goes to the clipboard even when a file is asked for.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(f.Share(sfQD, stTemporaryFile));
    EXPECT_TRUE(f.Clip()->text().startsWith(QStringLiteral("<?xml")));
    EXPECT_TRUE(f.sharing->infoTexts.isEmpty());

    // The untitled document is named for the help-authoring tool.
    ASSERT_TRUE(f.w->CreateViewFromFile(QString(), nullptr, QString(), false, 96));
    ASSERT_TRUE(f.Share(sfQD, stClipboard));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<pictfilename value=\"Pict-\\d{8}-\\d{6}\\.pictx\"/>"))
                    .match(f.Clip()->text())
                    .hasMatch())
        << f.Clip()->text().left(200).toStdString();
}

TEST(SharingCommand, TemporarySharesArePrivateAndGoWithTheirView)
{
    TShareFixture f;
    TfrmVIEW* first = f.Open("first.pictx");
    ASSERT_TRUE(f.Share(sfPNG, stTemporaryFile));
    ASSERT_TRUE(f.Share(sfPNG, stTemporaryFile));
    ASSERT_EQ(first->TemporaryFiles().size(), 2);
    const QString a = first->TemporaryFiles()[0];
    const QString b = first->TemporaryFiles()[1];
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("Pict-")));
    EXPECT_TRUE(QImage(b).size() == QSize(200, 100));
    const QString folder = QFileInfo(a).absolutePath();
    EXPECT_EQ(folder, f.w->Sharing().TempFolder().Path());
    EXPECT_TRUE(OnlyOwnerMayEnter(folder));

    // The file is on the clipboard for file managers and as its path.
    EXPECT_EQ(f.Clip()->urls(), QList<QUrl>({QUrl::fromLocalFile(b)}));
    EXPECT_EQ(f.Clip()->text(), b);
    EXPECT_EQ(f.Clip()->data(QStringLiteral("x-special/gnome-copied-files")),
              "copy\n" + QUrl::fromLocalFile(b).toEncoded());

    // The information names the file and the document.
    ASSERT_EQ(f.sharing->infoTexts.size(), 2);
    EXPECT_EQ(f.sharing->infoTexts[1],
              QStringLiteral("Pictova has created the following temporary file:\n\n%1\n\nThe clipboard contains a link "
                             "to this file.\n\nPlease note, that Pictova automatically deletes this temporary file "
                             "when you close \"first.pictx\".")
                  .arg(b));
    EXPECT_EQ(f.sharing->infoFormats[1], int(sfPNG));

    // Another view's share stays when the first view closes.
    TfrmVIEW* second = f.Open("second.pictx");
    ASSERT_TRUE(f.Share(sfSVG, stTemporaryFile, true));
    ASSERT_EQ(second->TemporaryFiles().size(), 1);
    const QString c = second->TemporaryFiles()[0];
    EXPECT_TRUE(ReadBytes(c).startsWith("\xef\xbb\xbf<?xml")); // SVG in a file has its byte-order mark
    f.w->CloseViewNoSave(f.w->IndexOfView(first));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(c));
    // Opened rather than explained; the folder goes with the window.
    EXPECT_EQ(f.sharing->infoTexts.size(), 2);
    f.window.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(SharingCommand, ChosenFileTakesTheFormatsExtensionAndOpens)
{
    TShareFixture f;
    f.settings.SetShareFolder(f.dir.filePath(QStringLiteral("shares/")));
    f.Open("shot.pictx");
    QDir(f.dir.path()).mkdir(QStringLiteral("out"));
    f.sharing->fileAnswers.push_back(f.dir.filePath(QStringLiteral("out/picture.txt")));
    ASSERT_TRUE(f.Share(sfJPG, stFile, true));
    EXPECT_EQ(f.sharing->fileQuestions, QStringList({f.dir.filePath(QStringLiteral("shares/shot.jpg|.jpg"))}));
    const QString written = f.dir.filePath(QStringLiteral("out/picture.jpg"));
    EXPECT_TRUE(ReadBytes(written).startsWith("\xff\xd8"));
    EXPECT_EQ(f.settings.ShareFolder(), f.dir.filePath(QStringLiteral("out/")));
    EXPECT_EQ(f.opened, QStringList({QUrl::fromLocalFile(written).toString()}));
    EXPECT_EQ(f.Clip()->text(), written);
    // A chosen file is the user's: it stays when the view closes.
    EXPECT_TRUE(f.w->CurrentView()->TemporaryFiles().isEmpty());

    // Cancelling the question writes and says nothing.
    EXPECT_FALSE(f.Share(sfPNG, stFile));
    EXPECT_EQ(f.sharing->fileQuestions.size(), 2);
    EXPECT_TRUE(f.prompts->messages.isEmpty());

    // A file that cannot be written is reported with the reason; nothing is opened.
    f.opened.clear();
    f.sharing->fileAnswers.push_back(f.dir.filePath(QStringLiteral("missing/folder/x.png")));
    EXPECT_FALSE(f.Share(sfPNG, stFile, true));
    EXPECT_EQ(f.prompts->messages,
              QStringList({QStringLiteral("Unable to share \"shot.pictx\".\nThe folder \"%1\" does not exist.")
                               .arg(f.dir.filePath(QStringLiteral("missing/folder")))}));
    EXPECT_TRUE(f.opened.isEmpty());
}

TEST(SharingCommand, SvgOpensInTheBrowserOrTheDesktopsHandler)
{
    // No browser entry in the XDG folders: the desktop's handler gets the file.
    QTemporaryDir xdg;
    const char* vars[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    std::vector<QByteArray> saved;
    for (const char* v : vars) {
        saved.push_back(qgetenv(v));
        qputenv(v, xdg.path().toUtf8());
    }
    {
        TShareFixture f;
        f.Open("doc.pictx");
        ASSERT_TRUE(f.Share(sfSVG, stTemporaryFile, true));
        const QString file = f.w->CurrentView()->TemporaryFiles().value(0);
        EXPECT_EQ(f.opened, QStringList({QUrl::fromLocalFile(file).toString()}));
        EXPECT_TRUE(f.sharing->infoTexts.isEmpty());
    }
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].isNull())
            qunsetenv(vars[i]);
        else
            qputenv(vars[i], saved[i]);
    }
}
