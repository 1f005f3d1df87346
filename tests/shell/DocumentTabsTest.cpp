/*
 * Drives the main window through opening, saving, closing, dropping and re-opening documents, and
 * compares tab count, captions, window title, stored settings and files on disk after each step.
 * Each test builds its own TTabsFixture, which supplies the window, the settings and a test
 * folder. The fixture's prompts collect the messages the window would show; its dialogs record
 * what they were asked and hand back answers that must be queued before the step that needs them.
 * State builds up within a test, so tab indexes, request counts and message counts depend on the
 * steps before them.
 */
#include "DocumentTabsSupport.h"
#include "TestSupport.h"

#include "shell/DocumentFiles.h"
#include "shell/OpenParam.h"
#include "shell/RecentFiles.h"
#include "shell/Userdata.h"

#include "files/KRVReader.h"
#include "model/KRVCanvas.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(DocumentTabs, OpenParamOpensOnlyExistingRegularFilesOfAcceptedKinds)
{
    TTabsFixture f;
    // Identical PNG bytes go into each of these files, so only the names can explain the different
    // results. shot.PNG opens through its upper-case extension, while notes.txt is refused
    // although it holds a picture.
    ASSERT_TRUE(WriteBytes(f.Path("shot.PNG"), PngBytes()));
    ASSERT_TRUE(WriteBytes(f.Path("noext"), PngBytes()));
    ASSERT_TRUE(WriteBytes(f.Path("notes.txt"), PngBytes()));
    // A folder with an accepted extension gets past a check of the name alone, so its refusal has
    // to come from the test for a regular file.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("x.png")));
    const struct {
        QString path;
        bool opens;
    } cases[] = {
        {f.Path("noext"), false},
        {f.Path("notes.txt"), false},
        {QStringLiteral("/MINIMIZE"), false},
        {f.Path("missing.pictx"), false},
        {f.Path("x.png"), false}, // a folder
        {f.Path("shot.PNG"), true},
    };
    for (const auto& c : cases) {
        // The count is read anew for each row, so tabs opened by earlier rows do not matter: it
        // stays 0 for the five refused rows and goes from 0 to 1 for shot.PNG.
        const int before = f.Tabs();
        EXPECT_EQ(f.w->OpenParam(c.path), c.opens) << qPrintable(c.path);
        EXPECT_EQ(f.Tabs(), before + (c.opens ? 1 : 0)) << qPrintable(c.path);
    }
    // Refusing a parameter is silent, even for the missing file. That differs from OpenFile, which
    // reports a document it cannot read.
    EXPECT_TRUE(f.prompts->messages.isEmpty()) << qPrintable(f.prompts->messages.join('|'));
    // None of these names was created in the test folder, so the answer rests on the extension.
    // a.JPEG shows that letter case is ignored.
    for (const char* e : {"a.svg", "a.pictx", "a.zentro", "a.png", "a.gif", "a.jpg", "a.jpeg", "a.bmp", "a.tif",
                          "a.tiff", "a.webp", "a.JPEG"})
        EXPECT_TRUE(f.w->IsAcceptedFile(QString::fromLatin1(e))) << e;
    // The last two are near misses: "svgz" begins with an accepted extension and "pict" is the
    // beginning of one, so a prefix comparison in either direction would be caught here.
    for (const char* e : {"a", "a.txt", "a.svgz", "a.pict"})
        EXPECT_FALSE(f.w->IsAcceptedFile(QString::fromLatin1(e))) << e;
}

TEST(DocumentTabs, OnePathTwiceSelectsItsTabFromRequestsButOpensAgainFromRecentFiles)
{
    TTabsFixture f;
    ASSERT_TRUE(WriteDocument(f.Path("a.pictx")));
    ASSERT_TRUE(WriteBytes(f.Path("b.png"), PngBytes()));
    // The link gives the same file a second path with different text. Comparing path strings would
    // miss it; the link has to be resolved to find the open tab.
    ASSERT_TRUE(QFile::link(f.Path("a.pictx"), f.Path("link.pictx")));
    f.w->OpenParam(f.Path("a.pictx"));
    f.w->OpenParam(f.Path("b.png"));
    ASSERT_EQ(f.Tabs(), 2);
    EXPECT_EQ(f.w->Tabs()->currentIndex(), 1);
    // The same file again, also under another name of it, selects its tab.
    f.w->OpenParam(f.Path("a.pictx"));
    EXPECT_EQ(f.Tabs(), 2);
    EXPECT_EQ(f.w->Tabs()->currentIndex(), 0);
    // Moves the selection away first. Otherwise tab 0 would still be current and the check below
    // would pass even if the request selected nothing.
    f.w->Tabs()->setCurrentIndex(1);
    f.w->OpenParam(f.Path("link.pictx"));
    EXPECT_EQ(f.Tabs(), 2);
    EXPECT_EQ(f.w->Tabs()->currentIndex(), 0);
    // Paths differ by letter case on Linux.
    EXPECT_FALSE(SameFilePath(f.Path("a.pictx"), f.Path("A.pictx")));

    // The recent menu opens a second tab of it.
    const QList<QAction*> items = f.w->RecentFiles().Items();
    // Four requests left two entries, and b.png is still on top. Requests that only select a tab
    // therefore neither add an entry nor move one up.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->data().toString(), f.Path("b.png"));
    items[1]->trigger();
    EXPECT_EQ(f.Tabs(), 3);
    EXPECT_EQ(f.TabText(2), QStringLiteral("a.pictx"));
}

TEST(DocumentTabs, LoneUntouchedUntitledTabGivesWayOnlyToADocumentRead)
{
    TTabsFixture f;
    ASSERT_TRUE(WriteDocument(f.Path("a.pictx")));
    // The content starts with the ZIP signature and an accepted extension, then turns to plain
    // text, so the failure comes from reading the file and not from its name.
    ASSERT_TRUE(WriteBytes(f.Path("broken.pictx"), QByteArray("PK\3\4 not a container")));
    f.w->Actions()["actNew"]->trigger();
    ASSERT_EQ(f.Tabs(), 1);
    EXPECT_EQ(f.TabText(0), QStringLiteral("Untitled.svg"));
    EXPECT_EQ(f.w->windowTitle(), QStringLiteral("Untitled.svg - Pictova"));
    TKRVCanvas* canvas = f.w->CurrentView()->CNV();
    ASSERT_EQ(canvas->Frames().size(), 1u);
    EXPECT_EQ(canvas->Frames()[0]->Name(), QStringLiteral("Slide11"));
    EXPECT_EQ(canvas->Width(), 800);

    // A failed read leaves the tabs as they were.
    EXPECT_FALSE(f.w->OpenFile(f.Path("broken.pictx")));
    EXPECT_EQ(f.Tabs(), 1);
    EXPECT_EQ(f.TabText(0), QStringLiteral("Untitled.svg"));
    ASSERT_EQ(f.prompts->messages.size(), 1);
    EXPECT_EQ(f.prompts->messages[0], ResStr("crOpenFailed").arg(f.Path("broken.pictx")));

    EXPECT_TRUE(f.w->OpenFile(f.Path("a.pictx")));
    // The count stays 1 because the untouched untitled tab went away when the document had been
    // read. Had it stayed, a.pictx would be at index 1.
    ASSERT_EQ(f.Tabs(), 1);
    EXPECT_EQ(f.TabText(0), QStringLiteral("a.pictx"));
    EXPECT_EQ(f.w->windowTitle(), QStringLiteral("a.pictx - Pictova"));

    // A modified untitled document stays.
    f.w->Actions()["actNew"]->trigger();
    // Sets the modified state without a real edit. That alone puts the asterisk in both the tab
    // caption and the window title, and keeps the tab from being replaced.
    f.w->CurrentView()->SetAnyChanges(true);
    EXPECT_EQ(f.TabText(1), QStringLiteral("Untitled.svg*"));
    EXPECT_EQ(f.w->windowTitle(), QStringLiteral("Untitled.svg* - Pictova"));
    // Two rules meet here: the modified untitled tab stays, and OpenFile, unlike OpenParam, opens
    // a path again that already has a tab. So 2 tabs become 3.
    f.w->OpenFile(f.Path("a.pictx"));
    EXPECT_EQ(f.Tabs(), 3);
}

TEST(DocumentTabs, OpenMatrixOfKinds)
{
    TTabsFixture f;
    // A sibling document with animations: warned, renamed, modified; the
    // recent list keeps the path as opened.
    const QString zentro = f.Path("talk.zentro");
    ASSERT_TRUE(WriteDocument(zentro, true));
    ASSERT_TRUE(f.w->OpenFile(zentro));
    ASSERT_EQ(f.prompts->messages.size(), 1);
    // Taking the message out leaves the list empty, so each size check of 1 below counts only the
    // messages of the file just opened.
    const QString warning = f.prompts->messages.takeFirst();
    // The parts of the warning have a fixed order: the heading, an empty line made with CR LF
    // pairs, what was dropped, and the note about the new name at the very end.
    EXPECT_TRUE(warning.startsWith(ResStr("crReadDropWarning") + QStringLiteral("\r\n\r\n")));
    EXPECT_TRUE(warning.contains(ResStr("crReadDropAnimation")));
    EXPECT_TRUE(warning.contains(QStringLiteral("accidental")));
    EXPECT_TRUE(warning.endsWith(ResStr("crReadFilenameChanged").arg(QStringLiteral("talk.zentro"), QStringLiteral("talk.pictx"))));
    EXPECT_EQ(f.w->CurrentView()->Filename(), f.Path("talk.pictx"));
    EXPECT_EQ(f.TabText(0), QStringLiteral("talk.pictx*"));
    EXPECT_TRUE(f.w->CurrentView()->AnyChanges());
    EXPECT_EQ(f.settings.MRU().value(0), zentro);
    // The folder is stored with its trailing slash, so code that compares or joins it must expect
    // one.
    EXPECT_EQ(f.settings.LastOpenFolder(), f.dir.path() + QLatin1Char('/'));

    // A WebP picture gets a PNG name.
    QImage webp(30, 20, QImage::Format_RGB32);
    webp.fill(Qt::red);
    // Writing WebP needs Qt's WebP image plugin. Without it save() returns false and the test
    // stops here instead of failing later on a missing file.
    ASSERT_TRUE(webp.save(f.Path("pic.webp"), "WEBP"));
    ASSERT_TRUE(f.w->OpenFile(f.Path("pic.webp")));
    ASSERT_EQ(f.prompts->messages.size(), 1);
    EXPECT_EQ(f.prompts->messages.takeFirst(),
              ResStr("crReadFilenameChanged").arg(QStringLiteral("pic.webp"), QStringLiteral("pic.png")));
    EXPECT_EQ(f.TabText(1), QStringLiteral("pic.png*"));
    EXPECT_TRUE(f.w->CurrentView()->AnyChanges());

    // A foreign SVG is warned about, yet unchanged.
    ASSERT_TRUE(WriteBytes(f.Path("logo.svg"),
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"40\">"
                           "<rect width=\"50\" height=\"40\" fill=\"blue\"/></svg>"));
    ASSERT_TRUE(f.w->OpenFile(f.Path("logo.svg")));
    ASSERT_EQ(f.prompts->messages.size(), 1);
    EXPECT_EQ(f.prompts->messages.takeFirst(), ResStr("crReadForeignSVGWarning"));
    EXPECT_EQ(f.TabText(2), QStringLiteral("logo.svg"));
    EXPECT_FALSE(f.w->CurrentView()->AnyChanges());

    // A truncated document: reported, no tab, the file as it was.
    const QString whole = f.Path("whole.pictx");
    ASSERT_TRUE(WriteDocument(whole));
    const QByteArray bytes = ReadBytes(whole);
    const QString cut = f.Path("cut.pictx");
    // Half of a valid document keeps the proper beginning and loses the end, so looking at the
    // first bytes is not enough to notice the damage.
    ASSERT_TRUE(WriteBytes(cut, bytes.left(bytes.size() / 2)));
    EXPECT_FALSE(f.w->OpenFile(cut));
    EXPECT_EQ(f.Tabs(), 3);
    // Comparing the whole list proves there was exactly one message, which works because the
    // earlier ones were taken out.
    EXPECT_EQ(f.prompts->messages, QStringList{ResStr("crOpenFailed").arg(cut)});
    EXPECT_EQ(ReadBytes(cut), bytes.left(bytes.size() / 2));
    // The failed open did not enter the recent list; the last file that was read is still first.
    EXPECT_EQ(f.settings.MRU().value(0), f.Path("logo.svg"));

    // A document read as it is: not modified, its first slide at (0, 0).
    f.prompts->messages.clear();
    ASSERT_TRUE(f.w->OpenFile(whole));
    EXPECT_TRUE(f.prompts->messages.isEmpty());
    EXPECT_FALSE(f.w->CurrentView()->AnyChanges());
    EXPECT_EQ(f.w->CurrentView()->CNV()->Frames()[0]->Position(), QPointF(0, 0));
    EXPECT_EQ(f.w->CurrentView()->FrameIndex(), 0);
    // Only the upper bound is checked: opening may shrink the view of a document but must not
    // enlarge it beyond its real size.
    EXPECT_LE(f.w->CurrentView()->GetZoom(), 1.0f);
}

TEST(DocumentTabs, SaveDecisionTable)
{
    TTabsFixture f;
    ASSERT_TRUE(WriteDocument(f.Path("doc.pictx")));
    ASSERT_TRUE(WriteBytes(f.Path("pic.png"), PngBytes()));
    const QString svgTarget = f.Path("out.svg");

    // A named document is written at once.
    ASSERT_TRUE(f.w->OpenFile(f.Path("doc.pictx")));
    TfrmVIEW* doc = f.w->CurrentView();
    // Marks the document as modified so that a successful save has something to clear, seen in
    // AnyChanges and in the caption without an asterisk.
    doc->SetAnyChanges(true);
    EXPECT_TRUE(f.w->SaveView(doc, false));
    EXPECT_TRUE(f.dialogs->saveRequests.empty());
    EXPECT_FALSE(doc->AnyChanges());
    EXPECT_EQ(f.TabText(0), QStringLiteral("doc.pictx"));

    // Save As, another name, a picture target: the dialog; cancelled, nothing happens.
    EXPECT_FALSE(f.w->SaveView(doc, true));
    EXPECT_FALSE(f.w->SaveView(doc, false, f.Path("other.pictx")));
    ASSERT_TRUE(f.w->OpenFile(f.Path("pic.png")));
    TfrmVIEW* pic = f.w->CurrentView();
    EXPECT_FALSE(f.w->SaveView(pic, false));
    // The three requests are Save As, the other name and the PNG, in that order, so index 2 is the
    // one for the picture. Its ownFile names the file the document came from.
    ASSERT_EQ(f.dialogs->saveRequests.size(), 3u);
    EXPECT_EQ(f.dialogs->saveRequests[2].fileName, f.Path("pic.png"));
    EXPECT_EQ(f.dialogs->saveRequests[2].ownFile, f.Path("pic.png"));
    EXPECT_EQ(f.dialogs->saveRequests[2].width, 40);
    EXPECT_FALSE(QFileInfo::exists(f.Path("other.pictx")));

    // An untitled document asks; the answer names the tab and joins the recent files.
    f.w->Actions()["actNew"]->trigger();
    TfrmVIEW* untitled = f.w->CurrentView();
    // The answer has to be queued before the action is triggered, because the dialog asks for it
    // while the action runs.
    f.dialogs->saveAnswers.push_back(svgTarget);
    f.w->Actions()["actSave"]->trigger();
    ASSERT_EQ(f.dialogs->saveRequests.size(), 4u);
    EXPECT_EQ(f.dialogs->saveRequests[3].fileName, QStringLiteral("Untitled.svg"));
    // A new document has only a suggested name and no file yet, so ownFile is empty although
    // fileName is not.
    EXPECT_TRUE(f.dialogs->saveRequests[3].ownFile.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(svgTarget));
    EXPECT_EQ(untitled->Filename(), svgTarget);
    EXPECT_EQ(f.TabText(2), QStringLiteral("out.svg"));
    EXPECT_EQ(f.settings.MRU().value(0), svgTarget);
    EXPECT_EQ(f.settings.LastSaveFolder(), f.dir.path() + QLatin1Char('/'));
    // Saved again under its SVG name: at once.
    untitled->SetAnyChanges(true);
    EXPECT_TRUE(f.w->SaveView(untitled, false));
    // Still 4 requests: once written as out.svg, the document has a real file and a plain SVG
    // needs no question.
    EXPECT_EQ(f.dialogs->saveRequests.size(), 4u);

    // An SVG whose picture carries a skew asks (the SVG keeps no picture
    // effects) and says so.
    auto* picture = dynamic_cast<TKRVImage*>(pic->CNV()->Frames()[0]->Controls()[0]);
    ASSERT_TRUE(picture);
    picture->SetSkewTopLeft(QPointF(10, 0));
    ASSERT_FALSE(picture->SkewZero());
    // Gives the picture document an SVG name without saving it. The same name was written at once
    // for the untitled document above, so the dialog that follows is due to the skew and not to
    // the file type.
    pic->SetFilename(svgTarget);
    EXPECT_FALSE(f.w->SaveView(pic, false));
    ASSERT_EQ(f.dialogs->saveRequests.size(), 5u);
    EXPECT_TRUE(f.dialogs->saveRequests.back().hasImageMod);
    EXPECT_FALSE(f.dialogs->saveRequests.back().hasLinks);
}

TEST(DocumentTabs, SavesAreAtomicKeepPermissionsAndWriteThroughLinks)
{
    TTabsFixture f;
    const QString real = f.Path("real.pictx");
    ASSERT_TRUE(WriteDocument(real));
    // These permissions are 0640. A file newly created under the common umask 022 would get 0644,
    // so a save that replaces the file without carrying its permissions over would show up below.
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The link lives in a folder of its own, so that files left beside the link and files left
    // beside the real document can be counted separately.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("links")));
    const QString link = f.Path("links/link.pictx");
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(f.w->OpenFile(link));
    TfrmVIEW* view = f.w->CurrentView();
    // A second slide makes the new content distinguishable from the old: reading the real file
    // back must give 2 slides instead of 1.
    AddSlide(*view->CNV(), -1, 500, 0, 100, 100);
    view->SetAnyChanges(true);
    ASSERT_TRUE(f.w->SaveView(view, false));
    // Renaming a finished temporary file onto the link's own path would turn the link into a
    // regular file and leave real.pictx with its old content.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Qt also reports flags for the current user, and those depend on who runs the test. The mask
    // leaves just the read and write bits of owner, group and others.
    EXPECT_EQ(QFileInfo(real).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    TKRVCanvas back;
    {
        TKRVReader reader(&back);
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(reader.LoadFromStream(file));
    }
    EXPECT_EQ(back.Frames().size(), 2u);
    // Nothing but the documents is left in the folders.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files).size(), 1);
    // QDir::System is needed to list links whose target does not exist; without it a broken link
    // left behind would not be counted.
    EXPECT_EQ(QDir(f.Path("links")).entryList(QDir::Files | QDir::System).size(), 1);

    // A target that cannot be written: the old file, the name and the
    // modified state stay. Without write permission for ourselves when we
    // are not root; a read-only file system otherwise.
    const QString locked = f.Path("locked");
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("locked")));
    // Permission bits do not stop root from writing, so under root the target is a path in /proc,
    // where no ordinary file can be created. Other users get a file in a folder that is about to
    // be locked.
    const QString target = QFileInfo(QStringLiteral("/proc/self")).isDir() && geteuid() == 0
                               ? QStringLiteral("/proc/pictova-test.pictx")
                               : locked + QStringLiteral("/kept.pictx");
    if (!target.startsWith(QLatin1String("/proc"))) {
        // The document must be written before the folder is locked. Both locks are needed: the
        // folder's stops a new file from being created and renamed over the old one, the file's
        // stops writing into it directly.
        ASSERT_TRUE(WriteDocument(target));
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner));
    }
    const QByteArray old = ReadBytes(target);
    view->SetFilename(target);
    view->SetAnyChanges(true);
    f.prompts->messages.clear();
    EXPECT_FALSE(f.w->SaveView(view, false));
    ASSERT_EQ(f.prompts->messages.size(), 1);
    // The message says why, on a line after the name.
    const QStringList lines = f.prompts->messages[0].split(u'\n');
    ASSERT_EQ(lines.size(), 2) << f.prompts->messages[0].toStdString();
    EXPECT_EQ(lines[0], ResStr("crSaveFailed").arg(target));
    // Only the presence of a reason is checked, since the target, and with it the cause of the
    // failure, depends on the user running the test.
    EXPECT_FALSE(lines[1].trimmed().isEmpty());
    EXPECT_EQ(view->Filename(), target);
    EXPECT_TRUE(view->AnyChanges());
    EXPECT_EQ(ReadBytes(target), old);
    // Gives the folder its write permission back; otherwise an ordinary user could not delete
    // kept.pictx from it afterwards.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(DocumentTabs, RecentFilesKeepTwentyClearAndReportVanishedFiles)
{
    TTabsFixture f;
    // Recent files are held in two places, the stored list and the menu. Both are emptied so that
    // the counts below start at zero.
    f.settings.MRU().clear();
    f.w->RecentFiles().Clear();
    // One entry more than the list holds: doc1, the oldest, drops out and doc21 to doc2 remain,
    // newest first. The files need not exist to be listed.
    for (int i = 1; i <= 21; ++i)
        f.w->AddRecentFile(QStringLiteral("/tmp/doc%1 & more.pictx").arg(i), true);
    EXPECT_EQ(f.settings.MRU().size(), 20);
    EXPECT_EQ(f.settings.MRU().first(), QStringLiteral("/tmp/doc21 & more.pictx"));
    EXPECT_EQ(f.settings.MRU().last(), QStringLiteral("/tmp/doc2 & more.pictx"));
    const QList<QAction*> items = f.w->RecentFiles().Items();
    ASSERT_EQ(items.size(), 20);
    EXPECT_EQ(items.first()->data().toString(), f.settings.MRU().first());
    EXPECT_EQ(items.last()->data().toString(), f.settings.MRU().last());
    // Qt reads a single & in menu text as the mark of a shortcut letter, so the text doubles it.
    // The item's data and tooltip keep the real path.
    EXPECT_EQ(items.first()->text(), QStringLiteral("/tmp/doc21 && more.pictx"));
    EXPECT_EQ(items.first()->toolTip(), f.settings.MRU().first());
    // An entry used again moves to the top, once.
    f.w->AddRecentFile(QStringLiteral("/tmp/doc5 & more.pictx"), true);
    EXPECT_EQ(f.w->RecentFiles().Items().size(), 20);
    EXPECT_EQ(f.w->RecentFiles().Items().first()->data().toString(), QStringLiteral("/tmp/doc5 & more.pictx"));
    EXPECT_EQ(f.settings.MRU().count(QStringLiteral("/tmp/doc5 & more.pictx")), 1);

    // A file that is gone: reported, the item stays.
    f.w->RecentFiles().Items().first()->trigger();
    EXPECT_EQ(f.prompts->messages, QStringList{ResStr("crFileNotFound").arg(QStringLiteral("/tmp/doc5 & more.pictx"))});
    EXPECT_EQ(f.w->RecentFiles().Items().size(), 20);
    EXPECT_EQ(f.Tabs(), 0);

    // "Clear Menu" leaves the separator and itself, and disables the submenu.
    f.w->Actions()["mnuFileRecentClear"]->trigger();
    QMenu& menu = f.w->RecentFiles().Menu();
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions()[0]->isSeparator());
    EXPECT_EQ(menu.actions()[1], f.w->Actions()["mnuFileRecentClear"]);
    // The submenu is disabled through its menuAction, which is the entry that the File menu
    // displays.
    EXPECT_FALSE(menu.menuAction()->isEnabled());
    EXPECT_TRUE(f.settings.MRU().isEmpty());
}

TEST(DocumentTabs, SecondClickOnOpenRecentReopensTheNewest)
{
    TTabsFixture f;
    ASSERT_TRUE(WriteBytes(f.Path("a.png"), PngBytes()));
    ASSERT_TRUE(WriteBytes(f.Path("b.png"), PngBytes()));
    f.w->OpenFile(f.Path("a.png"));
    // b.png is opened last and so is the newest entry, the one the second click must bring back.
    f.w->OpenFile(f.Path("b.png"));
    ASSERT_EQ(f.Tabs(), 2);
    QMenu* file = f.w->Actions().Menu(QStringLiteral("mnuFile"));
    // popup() returns at once, where exec() would block the test. The wait that follows is needed
    // because the clicks go to a menu that must be on screen.
    file->popup(f.w->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    const QPoint recent = file->actionGeometry(f.w->RecentFiles().Menu().menuAction()).center();
    // The first click on the entry opens no document, so the count stays 2. The second click, at
    // the same point, opens the newest file and closes the menu.
    QTest::mouseClick(file, Qt::LeftButton, {}, recent);
    EXPECT_EQ(f.Tabs(), 2);
    QTest::mouseClick(file, Qt::LeftButton, {}, recent);
    EXPECT_EQ(f.Tabs(), 3);
    EXPECT_EQ(f.TabText(2), QStringLiteral("b.png"));
    EXPECT_FALSE(file->isVisible());
    // Each opening of the File menu starts counting anew.
    file->popup(f.w->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    // This is the third click on the entry overall but the first since the menu opened again. A
    // count carried over would open a fourth tab.
    QTest::mouseClick(file, Qt::LeftButton, {}, recent);
    EXPECT_EQ(f.Tabs(), 3);
    file->close();
}

TEST(DocumentTabs, DropsOnTheTabAreaOpenAcceptedFiles)
{
    TTabsFixture f;
    ASSERT_TRUE(WriteBytes(f.Path("a.png"), PngBytes()));
    ASSERT_TRUE(WriteBytes(f.Path("plain"), PngBytes()));
    QTabWidget* tabs = f.w->Tabs();
    // Sends the drag events straight to the tab widget, and the drop itself only where the drag is
    // expected to be accepted. The events hold just a pointer to the data, so the data has to live
    // until both have been handled.
    auto drop = [&](const QStringList& files, bool expectAccepted) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        QDragEnterEvent over(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tabs, &over);
        EXPECT_EQ(over.isAccepted(), expectAccepted);
        if (expectAccepted) {
            QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tabs, &dropped);
        }
    };
    drop({f.Path("plain")}, false);
    EXPECT_EQ(f.Tabs(), 0);
    // One accepted file is enough for the whole drag to be accepted. The other file is skipped at
    // the drop, so one tab appears and not two.
    drop({f.Path("plain"), f.Path("a.png")}, true);
    ASSERT_EQ(f.Tabs(), 1);
    // On a view the file opens as a document too.
    TfrmVIEW* view = f.w->CurrentView();
    EXPECT_TRUE(view->CanDropFiles({f.Path("a.png")}));
    EXPECT_FALSE(view->CanDropFiles({f.Path("plain")}));
    // Called directly, without drag events. a.png already has a tab, yet the drop opens it a
    // second time, so 1 becomes 2.
    view->DropFiles({f.Path("a.png")}, QPointF(20, 20));
    EXPECT_EQ(f.Tabs(), 2);
}

TEST(DocumentTabs, ClosingAsksForModifiedDocumentsAndFollowsTheAnswer)
{
    TTabsFixture f;
    f.w->Actions()["actNew"]->trigger();
    f.w->CurrentView()->SetAnyChanges(true);
    f.w->Actions()["actNew"]->trigger();
    ASSERT_EQ(f.Tabs(), 2);
    TfrmVIEW* second = f.w->CurrentView();
    second->SetAnyChanges(true);
    // Registers the path with the view before the file exists; the file is written on the next
    // line and must disappear together with the view.
    second->TemporaryFiles() << f.Path("temp.svg");
    ASSERT_TRUE(WriteBytes(f.Path("temp.svg"), "x"));

    // Cancel keeps it.
    f.dialogs->closeAnswers.push_back({TConfirmCloseAnswer::Cancel, false});
    f.w->Actions()["actClose"]->trigger();
    EXPECT_EQ(f.Tabs(), 2);
    ASSERT_EQ(f.dialogs->closeRequests.size(), 1u);
    EXPECT_FALSE(f.dialogs->closeRequests[0].allViewsClosing);
    // Both documents are modified, so the canvas in the request shows that the question is about
    // the tab being closed.
    EXPECT_EQ(f.dialogs->closeRequests[0].canvas, second->CNV());

    // Save with a cancelled save dialog keeps it too.
    f.dialogs->closeAnswers.push_back({TConfirmCloseAnswer::Save, false});
    // The untitled document needs a file name, and no save answer is queued. The cancelled save
    // dialog makes the save fail, and that stops the closing.
    f.w->Actions()["actClose"]->trigger();
    EXPECT_EQ(f.Tabs(), 2);

    // Don't Save closes it and deletes its temporary files.
    f.dialogs->closeAnswers.push_back({TConfirmCloseAnswer::DontSave, false});
    f.w->Actions()["actClose"]->trigger();
    EXPECT_EQ(f.Tabs(), 1);
    EXPECT_FALSE(QFileInfo::exists(f.Path("temp.svg")));
    // The view leaves Views() together with its tab, so the pointer `second` must not be used from
    // here on.
    EXPECT_EQ(f.w->Views().size(), 1u);

    // Quick close asks nothing.
    EXPECT_TRUE(f.w->CurrentView()->AnyChanges());
    f.w->Actions()["actCloseNoSave"]->trigger();
    EXPECT_EQ(f.Tabs(), 0);
    // The three requests are those answered with Cancel, Save and Don't Save; the quick close
    // added none.
    EXPECT_EQ(f.dialogs->closeRequests.size(), 3u);
    EXPECT_EQ(f.w->windowTitle(), QStringLiteral("Pictova"));
    EXPECT_EQ(f.w->CurrentView(), nullptr);
}

// A save into a folder that is not there (a fresh account's pictures folder)
// says so, for every kind of file, and changes nothing.
TEST(DocumentTabs, AFailedSaveSaysWhyForEveryKindOfFile)
{
    TTabsFixture f;
    f.w->Actions()["actNew"]->trigger();
    TfrmVIEW* view = f.w->CurrentView();
    ASSERT_TRUE(view);
    // This folder is never created, so each save below fails on the folder and not on the file.
    const QString missing = f.Path("Pictures");
    for (const char* name : {"annotated.PictX", "annotated.svg", "annotated.png"}) {
        const QString target = missing + QLatin1Char('/') + QLatin1String(name);
        f.prompts->messages.clear();
        // Assigning the list, instead of adding to it, drops any answer left over from the
        // previous round.
        f.dialogs->saveAnswers = {target};
        EXPECT_FALSE(f.w->SaveView(view, true)) << name;
        ASSERT_EQ(f.prompts->messages.size(), 1) << name;
        EXPECT_EQ(f.prompts->messages[0],
                  ResStr("crSaveFailed").arg(target) + QLatin1Char('\n') + ResStr("crFolderMissing").arg(missing))
            << name;
        EXPECT_FALSE(QFileInfo::exists(missing));
        // The document keeps its old name after a failed save, so the next kind of file starts
        // from the same state.
        EXPECT_NE(view->Filename(), target);
    }
    view->SetAnyChanges(false);
}
