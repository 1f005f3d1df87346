// Shared interface helpers: the list's key table, button order, section
// headers, opening addresses and the browser, the help command.
#include "EventWaits.h"
#include "shell/FwhListbox.h"
#include "shell/HelpReader.h"
#include "shell/HelpWindow.h"
#include "shell/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Builds the list state for one table row. Without first and last the whole list counts as
// visible, so only the Page Up and Page Down cases pass them.
TFwhKeyState State(int index, int count, int columns, std::initializer_list<int> headers, int first = 0, int last = -1)
{
    TFwhKeyState s;
    s.index = index;
    s.count = count;
    s.columns = columns;
    s.firstVisible = first;
    s.lastVisible = last < 0 ? count - 1 : last;
    // The array behind an initializer_list lives only as long as the call, while isHeader is
    // called later. The callback therefore captures its own copy.
    const QList<int> h(headers);
    s.isHeader = [h](int k) { return h.contains(k); };
    return s;
}
} // namespace

TEST(FwhListbox, KeyTable)
{
    struct Case {
        const char* what;
        int key;
        TFwhKeyState state;
        // A target equal to the current index means the selection stays put; -1 means the key is
        // not one the list handles.
        int target;
    };
    // With rows of three and headers at 0 and 4, Up from 5 gives 1 and Down from 2 gives 6: the
    // column is kept across the header, where plain steps of three would land on 2 and 5. End
    // gives 10 - 3 = 7, and 2 - 3 is raised to 0.
    const Case cases[] = {
        {"Home over a header", Qt::Key_Home, State(5, 9, 3, {0}), 1},
        {"Home without header", Qt::Key_Home, State(5, 9, 3, {}), 0},
        {"End is n - c", Qt::Key_End, State(0, 10, 3, {}), 7},
        {"End at least 0", Qt::Key_End, State(0, 2, 3, {}), 0},
        {"Left skips a header", Qt::Key_Left, State(5, 9, 3, {4}), 3},
        {"Left stops at a header at 0", Qt::Key_Left, State(1, 9, 3, {0}), 1},
        {"Right skips a header", Qt::Key_Right, State(3, 9, 3, {4}), 5},
        {"Right at a last header", Qt::Key_Right, State(7, 9, 3, {8}), 7},
        // Items: 0 header, 1 2 3, 4 header, 5 6 7.
        {"Up across a header, three columns", Qt::Key_Up, State(5, 8, 3, {0, 4}), 1},
        {"Up into a header does not move", Qt::Key_Up, State(2, 8, 3, {0, 4}), 2},
        {"Up in a row", Qt::Key_Up, State(7, 11, 3, {0}), 4},
        {"Down across a header, three columns", Qt::Key_Down, State(2, 8, 3, {0, 4}), 6},
        {"Down clamps", Qt::Key_Down, State(6, 8, 3, {}), 7},
        {"Down single column lands on a header", Qt::Key_Down, State(2, 8, 1, {3}), 3},
        {"Page Down", Qt::Key_PageDown, State(1, 20, 1, {}, 0, 6), 7},
        {"Page Up at least 0", Qt::Key_PageUp, State(3, 20, 1, {}, 0, 6), 0},
        {"Other key", Qt::Key_A, State(3, 20, 1, {}), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FwhKeyTarget(c.key, c.state), c.target) << c.what;
    // Matching ignores case and takes the first hit in list order, so 'b' finds "box" at 1 before
    // "Brace" at 2.
    EXPECT_EQ(FwhTypedTarget({QStringLiteral("Arrow"), QStringLiteral("box"), QStringLiteral("Brace")}, QLatin1Char('b')), 1);
    // An empty text must be passed over without reading its first character; no match gives -1.
    EXPECT_EQ(FwhTypedTarget({QString(), QStringLiteral("x")}, QLatin1Char('z')), -1);
}

TEST(FwhListbox, WidgetTypingHeadersAndCheckboxes)
{
    TFwhListbox list;
    list.resize(300, 200);
    list.SetColumns(3);
    list.AddHeader(QStringLiteral("Shapes"));
    list.AddItem(QStringLiteral("Arrow"));
    list.AddItem(QStringLiteral("box"));
    list.AddItem(QStringLiteral("Brace"));
    list.SetShowCheckboxes(true);
    list.show();
    // Item rectangles and key handling are checked on a laid out window, so the test waits until
    // it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The header spans the width, cells a third of it.
    EXPECT_GT(list.visualItemRect(list.item(0)).width(), 2 * list.visualItemRect(list.item(1)).width());
    // Row 0 is the header, so the items are rows 1 to 3 and Home from "Brace" stops at 1 instead
    // of 0.
    list.setCurrentRow(3);
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(list.currentRow(), 1);
    QTest::keyClick(&list, Qt::Key_B);
    EXPECT_EQ(list.currentRow(), 2);
    // Space ticks the current row instead of being taken as a typed letter to search for.
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.item(2)->checkState(), Qt::Checked);
}

TEST(Helpers, ButtonOrderSectionHeaderAndSwatch)
{
    QWidget dialog;
    auto* a = new QPushButton(&dialog);
    auto* b = new QPushButton(&dialog);
    auto* c = new QPushButton(&dialog);
    a->move(10, 5);
    b->move(100, 5);
    c->move(200, 5);
    // The buttons trade x positions: a goes from 10 to 200, c from 200 to 10, and b in the middle
    // stays at 100. A list of one changes nothing.
    ReverseButtonOrder({a, b, c});
    EXPECT_EQ(QList<int>({a->x(), b->x(), c->x()}), QList<int>({200, 100, 10}));
    ReverseButtonOrder({a});
    EXPECT_EQ(a->x(), 200);

    QLabel header(QStringLiteral("\u25B6 Options"));
    // Only the leading arrow is exchanged and the caption after it is kept. The open state is also
    // stored as the control's tag, 1 or 0.
    ToggleSectionHeader(&header, true);
    EXPECT_EQ(header.text(), QStringLiteral("\u25BC Options"));
    EXPECT_EQ(ControlTag(&header), 1);
    ToggleSectionHeader(&header, false);
    EXPECT_EQ(header.text(), QStringLiteral("\u25B6 Options"));
    EXPECT_EQ(ControlTag(&header), 0);

    QPushButton button;
    EXPECT_EQ(GetColorSwatchFill(&button), nullptr);
    // The swatch is a child of the button, which owns it and through which it is found again.
    auto* swatch = new TColorSwatch(&button);
    // The alpha value 0x80 does not show in the tool tip, which names red, green and blue only.
    swatch->SetColor(QColor(0x1a, 0x2b, 0x3c, 0x80));
    EXPECT_EQ(GetColorSwatchFill(&button), swatch);
    EXPECT_EQ(button.toolTip(), QStringLiteral("#1a2b3c"));
}

TEST(Helpers, OpenURLOnlyWebMailAndFiles)
{
    QList<QUrl> opened;
    SetUrlOpenerForTests([&](const QUrl& url) {
        opened << url;
        return true;
    });
    for (const char* good : {"https://example.org/a?b=c", "HTTP://example.org", "mailto:someone@example.org"})
        EXPECT_TRUE(OpenURL(QString::fromLatin1(good))) << good;
    // "-option:x" has a colon and is refused, while "-rf file.txt" below has none and is taken as
    // a file name.
    for (const char* bad : {"javascript:alert(1)", "data:text/html,x", "ftp://example.org", "smb://host/share",
                            "-option:x", ""})
        EXPECT_FALSE(OpenURL(QString::fromLatin1(bad))) << bad;
    // Exactly the three good addresses; a refused one must not reach the opener at all.
    EXPECT_EQ(opened.size(), 3);
    opened.clear();
    EXPECT_TRUE(OpenURL(QStringLiteral("-rf file.txt")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    // The path is made absolute, so it starts with a slash and the leading dash can't be read as
    // an option by the program that receives it.
    EXPECT_TRUE(opened.first().toLocalFile().startsWith(QLatin1Char('/')));
    // The opener refers to the local list, so it has to be removed before the list goes out of
    // scope.
    SetUrlOpenerForTests(nullptr);
}

TEST(Helpers, OpenInWebBrowserGivesTheFileAsOneArgument)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(config);
    QDir().mkpath(data + QStringLiteral("/applications"));
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QString script = dir.filePath(QStringLiteral("recorder.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each argument is written followed by a line "--". The text goes to a temporary name and
        // is then moved, so once record.txt exists it is complete and waiting for its existence is
        // enough.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                    .arg(record)
                    .toUtf8());
        // Closed before it is run, since Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile list(config + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The first handler has no desktop file, so the search has to go on to the second one in the
    // list.
    list.write("[Default Applications]\nx-scheme-handler/http=missing.desktop;fake-browser.desktop\n");
    list.close();
    // The environment as it was, restored at the end.
    const char* const variables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                      "XDG_CURRENT_DESKTOP"};
    // The flag keeps an unset variable apart from an empty one, because qgetenv returns an empty
    // array for both.
    std::vector<std::pair<bool, QByteArray>> saved;
    for (const char* v : variables)
        saved.emplace_back(qEnvironmentVariableIsSet(v), qgetenv(v));
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // This folder is never created, so the system's own settings and browsers can't take part in
    // the search.
    qputenv("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "");

    // A leading dash, spaces, both kinds of quotes, a semicolon and a command substitution: a
    // shell anywhere on the way would split or change this name.
    const QString name = QStringLiteral("-a file \"quoted\"; $(x) 'x'.svg");
    const QString file = dir.filePath(name);
    for (const char* code : {"%u", "%f"}) {
        QFile entry(data + QStringLiteral("/applications/fake-browser.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Fake\nExec=\"%1\" --new-window %2\n")
                        .arg(script, QLatin1String(code))
                        .toUtf8());
        entry.close();
        // A record left by the previous round would end the wait at once and be read as this
        // round's result.
        QFile::remove(record);
        ASSERT_TRUE(OpenInWebBrowser(file));
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(record); })) << "QFileInfo::exists(record)";
        QFile out(record);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        // The output "--new-window", "--", file, "--" splits into the two arguments; the empty
        // rest after the last separator is skipped.
        const QStringList args = QString::fromUtf8(out.readAll()).split(QStringLiteral("\n--\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(args.size(), 2) << code;
        EXPECT_EQ(args.at(0), QStringLiteral("--new-window"));
        const QString expected = QString::fromLatin1(code) == QLatin1String("%u")
                                     ? QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)
                                     : file;
        EXPECT_EQ(args.at(1), expected) << code;
        // Whether passed as an encoded URL or as a plain path, the argument must lead back to the
        // same file.
        EXPECT_EQ(QUrl(args.at(1)).isLocalFile() ? QUrl(args.at(1)).toLocalFile() : args.at(1), file);
    }
    // A relative name that looks like an option reaches the browser as an
    // absolute path, never as an option.
    const TBrowserCommand relative = FindBrowserCommand(QStringLiteral("-x y.svg"));
    EXPECT_EQ(relative.program, script);
    ASSERT_FALSE(relative.arguments.isEmpty());
    // The last round left the %f entry in place, so the argument is a plain path and not a URL.
    EXPECT_EQ(relative.arguments.last(), QDir::current().absoluteFilePath(QStringLiteral("-x y.svg")));
    // A quote that is never closed makes the whole line invalid: the result is an empty list, not
    // a partial command.
    EXPECT_EQ(ExpandDesktopExec(QStringLiteral("\"unterminated"), file), QStringList());
    // Inside the quotes an escaped backslash and an escaped quote each become one character, %%
    // becomes a single percent sign and %c the name. With no file code in the line, the file is
    // appended as the last argument.
    EXPECT_EQ(ExpandDesktopExec(QStringLiteral("b \"a\\\\\\\"b\" 100%% %c"), QStringLiteral("/f"), QStringLiteral("N")),
              QStringList({QStringLiteral("b"), QStringLiteral("a\\\"b"), QStringLiteral("100%"), QStringLiteral("N"),
                           QStringLiteral("/f")}));
    for (size_t k = 0; k < saved.size(); ++k) {
        if (saved[k].first)
            qputenv(variables[k], saved[k].second);
        else
            qunsetenv(variables[k]);
    }
}

TEST(Helpers, HelpCommandShowAndClose)
{
    QTemporaryDir dir;
    QFile page(dir.filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>start</p>");
    page.close();
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("h.qdoc"), QStringLiteral("index.html")});
    ASSERT_TRUE(zip.waitForFinished(20000));
    SetHelpFilePath(dir.filePath(QStringLiteral("h.qdoc")));

    HelpCommand(QStringLiteral("show"), 0);
    ASSERT_NE(FrmHelp(), nullptr);
    EXPECT_TRUE(HelpShown());
    const QString folder = HelpReader()->TempFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A second SHOW, in any case, replaces the window; the help stays extracted.
    const QPointer<TFrmHelp> first = FrmHelp();
    HelpCommand(QStringLiteral("sHoW"), 0);
    // The old window is deleted through a posted event. No event loop runs here, so the event is
    // sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(FrmHelp(), nullptr);
    EXPECT_EQ(HelpReader()->TempFolder(), folder);
    HelpCommand(QStringLiteral("CLOSE"), 0);
    EXPECT_EQ(FrmHelp(), nullptr);
    EXPECT_FALSE(HelpShown());
    EXPECT_FALSE(QFileInfo::exists(folder));

    // Help from the main window's command, then CLOSE at the end.
    ShowHelpWindow(0);
    // After CLOSE the help is extracted afresh. Opened directly instead of by SHOW, it must still
    // be cleaned up by the same CLOSE.
    const QString again = HelpReader()->TempFolder();
    EXPECT_TRUE(QFileInfo(again).isDir());
    HelpCommand(QStringLiteral("CLOSE"), 0);
    EXPECT_FALSE(QFileInfo::exists(again));
    // The path points into this test's temporary folder, which is removed when the test ends.
    SetHelpFilePath(QString());
}
