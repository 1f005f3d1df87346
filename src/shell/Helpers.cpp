/*
 * Sets cursors, tags, button positions and swatch colours on widgets, opens addresses and files
 * outside the application, and runs the help command. OpenURL filters an address by its scheme and
 * hands it to OpenWithDesktop; OpenInWebBrowser first looks for the default browser's desktop
 * entry, turns its Exec value into a program and arguments, and uses OpenWithDesktop only when
 * that fails. For help, SetHelpContext stores a number on a widget and installs one
 * application-wide key filter, which later reads the number through HelpContextOf and passes it to
 * HelpCommand. Static state is the test opener, the help flag and that filter.
 */
#include "shell/Helpers.h"

#include "shell/HelpReader.h"
#include "shell/HelpWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>
#include <vector>

void ListFontFamilies(QStringList* strings)
{
    if (!strings)
        return;
    strings->append(QFontDatabase::families());
}

void SetAppCursor(Qt::CursorShape cursor)
{
    if (cursor == Qt::ArrowCursor) {
        // Qt keeps override cursors on a stack, so one restore would only uncover the cursor
        // below; the loop empties it.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (QApplication::overrideCursor()) {
        // Changing the top entry instead of pushing keeps the stack from growing when shapes are
        // set one after another.
        QApplication::changeOverrideCursor(QCursor(cursor));
    } else {
        QApplication::setOverrideCursor(QCursor(cursor));
    }
}

// Pushes its own stack entry, so guards may nest: the busy cursor stays until the outermost one is
// destroyed.
TBusyCursor::TBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
TBusyCursor::~TBusyCursor() { QApplication::restoreOverrideCursor(); }

// A control that was never tagged reads as 0, the same as a null control or a collapsed header.
int ControlTag(const QObject* control) { return control ? control->property(kTagProperty).toInt() : 0; }
void SetControlTag(QObject* control, int tag)
{
    if (control)
        control->setProperty(kTagProperty, tag);
}

void ToggleSectionHeader(QWidget* header, bool expanded)
{
    if (!header)
        return;
    const QString arrow = expanded ? QStringLiteral("\u25BC") : QStringLiteral("\u25B6");
    // Whatever character comes first is dropped, so a header's text must begin with its arrow: "▶
    // Size" becomes "▼ Size". An empty text becomes the arrow alone.
    auto replaceFirst = [&](QString text) { return text.isEmpty() ? arrow : arrow + text.mid(1); };
    if (auto* button = qobject_cast<QAbstractButton*>(header))
        button->setText(replaceFirst(button->text()));
    else if (auto* label = qobject_cast<QLabel*>(header))
        label->setText(replaceFirst(label->text()));
    SetControlTag(header, expanded ? 1 : 0);
}

void ReverseButtonOrder(std::initializer_list<QWidget*> controls)
{
    std::vector<QWidget*> list(controls);
    // All left positions are read before anything moves, since a move would overwrite one still
    // needed. With controls at 10, 90 and 170 the first goes to 170, the second stays and the
    // third goes to 10.
    std::vector<int> lefts;
    for (QWidget* control : list)
        lefts.push_back(control->x());
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        list[i]->move(lefts[n - 1 - i], list[i]->y());
}

// Weighs each channel on its own; the result is opaque, whatever the alpha of A and B. Share
// belongs in 0 to 1: black as A, white as B and 0.25 give a grey with channels of 0.75.
QColor MixedColor(const QColor& a, const QColor& b, double share)
{
    const double rest = 1 - share;
    return QColor::fromRgbF(float(a.redF() * share + b.redF() * rest), float(a.greenF() * share + b.greenF() * rest),
                            float(a.blueF() * share + b.blueF() * rest));
}

QString WithReason(const QString& message, const QString& reason)
{
    const QString r = reason.trimmed();
    return r.isEmpty() ? message : message + QLatin1Char('\n') + r;
}

TColorSwatch::TColorSwatch(QWidget* parent)
    : QWidget(parent)
{
    // Mouse events pass through to the button underneath, so a click on the swatch still presses
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TColorSwatch::SetFill(const QBrush& fill)
{
    fill_ = fill;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setPen(palette().color(QPalette::Mid));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so it is shrunk to stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TColorSwatch* GetColorSwatchFill(QWidget* button)
{
    if (!button)
        return nullptr;
    for (QObject* child : button->children())
        if (auto* swatch = qobject_cast<TColorSwatch*>(child)) {
            button->setToolTip(swatch->Color().name(QColor::HexRgb));
            return swatch;
        }
    return nullptr;
}

// Opening addresses --------------------------------------------------------

namespace {
// Empty in normal use; when set, it takes the place of QDesktopServices for every address that
// reaches OpenWithDesktop.
std::function<bool(const QUrl&)> gUrlOpener;

bool OpenWithDesktop(const QUrl& url)
{
    if (gUrlOpener)
        return gUrlOpener(url);
    return QDesktopServices::openUrl(url);
}

// The folders of the freedesktop base directory rules.
QStringList XdgDirs(const char* homeVariable, const QString& homeDefault, const char* dirsVariable,
                    const QString& dirsDefault)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString home = env.value(QString::fromLatin1(homeVariable));
    // The base directory rules tell programs to ignore relative paths, so one counts as unset here
    // and is skipped in the list below.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + homeDefault;
    // The home folder goes first, so that callers walking the list let the user's files win over
    // the system's.
    QStringList result{home};
    QString dirs = env.value(QString::fromLatin1(dirsVariable));
    if (dirs.isEmpty())
        dirs = dirsDefault;
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!QDir::isRelativePath(dir))
            result << dir;
    return result;
}

// The values of a key in a group of a desktop-style key file, unescaped.
QString KeyFileValue(const QString& fileName, const QString& group, const QString& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        if (!inGroup || line.startsWith(QLatin1Char('#')))
            continue;
        // Splits at the first equals sign only, so the value may contain more of them; a line that
        // begins with one has no key and is passed over.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == key) {
            // The string escapes of the key file format.
            const QString raw = line.mid(eq + 1).trimmed();
            QString value;
            for (qsizetype i = 0; i < raw.size(); ++i) {
                const QChar c = raw.at(i);
                if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
                    const QChar e = raw.at(++i);
                    value += e == QLatin1Char('s')   ? QChar(' ')
                             : e == QLatin1Char('n') ? QChar('\n')
                             : e == QLatin1Char('t') ? QChar('\t')
                             : e == QLatin1Char('r') ? QChar('\r')
                                                     : e;
                    // An unknown escape keeps its backslash: it is put back before the character
                    // just added. An Exec value with "\$" thus still holds both characters when
                    // ExpandDesktopExec applies its own quoting rules.
                    if (e != QLatin1Char('s') && e != QLatin1Char('n') && e != QLatin1Char('t') &&
                        e != QLatin1Char('r') && e != QLatin1Char('\\'))
                        value.insert(value.size() - 1, QLatin1Char('\\'));
                } else {
                    value += c;
                }
            }
            return value;
        }
    }
    return {};
}

// The desktop entry file of an id in the applications folders ("a-b.desktop"
// may also be "a/b.desktop").
QString FindDesktopEntry(const QString& id, const QStringList& dataDirs)
{
    // An id is a plain file name; refusing slashes and a leading dot keeps the lookup inside the
    // applications folders.
    if (id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return {};
    for (const QString& dir : dataDirs) {
        const QString base = dir + QStringLiteral("/applications/");
        if (QFileInfo(base + id).isFile())
            return base + id;
        QString nested = id;
        nested.replace(QLatin1Char('-'), QLatin1Char('/'));
        if (QFileInfo(base + nested).isFile())
            return base + nested;
    }
    return {};
}
} // namespace

void SetUrlOpenerForTests(std::function<bool(const QUrl&)> opener) { gUrlOpener = std::move(opener); }

bool OpenURL(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    QUrl url;
    // The leading slash is tested first because a path may contain a colon: "/tmp/a:b.txt" is a
    // file, not an address with a scheme.
    if (trimmed.startsWith(QLatin1Char('/')) || !trimmed.contains(QLatin1Char(':'))) {
        url = QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
    } else {
        url = QUrl(trimmed, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                               scheme != QLatin1String("mailto") && scheme != QLatin1String("file")))
            return false;
        // Rebuilt from its path alone, so a file address reaches the opener in the same absolute
        // form as a plain path.
        if (scheme == QLatin1String("file"))
            url = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absoluteFilePath());
    }
    return OpenWithDesktop(url);
}

QStringList ExpandDesktopExec(const QString& exec, const QString& fileName, const QString& name, const QString& icon,
                              const QString& entryPath)
{
    // Split by the quoting rules: blanks separate, double quotes enclose,
    // inside them a backslash escapes '"', '`', '$' and '\'.
    QStringList words;
    QString word;
    // inWord is kept apart from the word's text so that an empty pair of quotes still counts as an
    // argument: foo "a b" "" splits into foo, a b and an empty word.
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec.at(i + 1)))
                word += exec.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                word += c;
        } else if (c == QLatin1Char('"')) {
            quoted = inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // A quote left open makes the whole value malformed; the caller gets no words rather than a
    // guess.
    if (quoted)
        return {};
    if (inWord)
        words << word;
    if (words.isEmpty())
        return {};

    const QString path = QFileInfo(fileName).absoluteFilePath();
    const QString fileUrl = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QStringList result;
    bool fileGiven = false;
    // Field codes are filled in after the split, so a path or name with blanks stays one argument.
    // The file codes and %i count only as whole words; %i adds two arguments, or none without an
    // icon.
    for (const QString& w : words) {
        if (w == QLatin1String("%f") || w == QLatin1String("%F")) {
            result << path;
            fileGiven = true;
        } else if (w == QLatin1String("%u") || w == QLatin1String("%U")) {
            result << fileUrl;
            fileGiven = true;
        } else if (w == QLatin1String("%i")) {
            if (!icon.isEmpty())
                result << QStringLiteral("--icon") << icon;
        } else {
            QString expanded;
            for (qsizetype i = 0; i < w.size(); ++i) {
                // A percent sign at the very end has no code after it and is kept as it is;
                // "100%%" becomes "100%".
                if (w.at(i) != QLatin1Char('%') || i + 1 >= w.size()) {
                    expanded += w.at(i);
                    continue;
                }
                const QChar code = w.at(++i);
                if (code == QLatin1Char('%'))
                    expanded += QLatin1Char('%');
                else if (code == QLatin1Char('c'))
                    expanded += name;
                else if (code == QLatin1Char('k'))
                    expanded += entryPath;
                // Other and deprecated field codes are dropped.
            }
            result << expanded;
        }
    }
    // An entry that names no file code would start the browser without the file, so the path is
    // added as the last argument.
    if (!fileGiven)
        result << path;
    return result;
}

TBrowserCommand FindBrowserCommand(const QString& fileName)
{
    const QStringList configDirs =
        XdgDirs("XDG_CONFIG_HOME", QStringLiteral("/.config"), "XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    const QStringList dataDirs = XdgDirs("XDG_DATA_HOME", QStringLiteral("/.local/share"), "XDG_DATA_DIRS",
                                         QStringLiteral("/usr/local/share:/usr/share"));
    QStringList desktops;
    // The variable may list several desktops, in order of preference: "KDE:GNOME" looks for
    // kde-mimeapps.list, then gnome-mimeapps.list, then mimeapps.list in each folder.
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << d.toLower();
    // mimeapps.list files in order: config folders, then the data folders'
    // applications folders; desktop-specific files before the general one.
    QStringList lists;
    auto addLists = [&](const QString& dir) {
        for (const QString& d : desktops)
            lists << dir + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list");
        lists << dir + QStringLiteral("/mimeapps.list");
    };
    for (const QString& dir : configDirs)
        addLists(dir);
    for (const QString& dir : dataDirs)
        addLists(dir + QStringLiteral("/applications"));

    for (const QString& list : lists) {
        const QString value =
            KeyFileValue(list, QStringLiteral("Default Applications"), QStringLiteral("x-scheme-handler/http"));
        // A list may name several handlers. One whose entry is absent, malformed or without an
        // executable program is skipped, and the search goes on with the next id, then the next
        // list.
        for (const QString& id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString entry = FindDesktopEntry(id.trimmed(), dataDirs);
            if (entry.isEmpty())
                continue;
            const QString group = QStringLiteral("Desktop Entry");
            const QStringList args =
                ExpandDesktopExec(KeyFileValue(entry, group, QStringLiteral("Exec")), fileName,
                                  KeyFileValue(entry, group, QStringLiteral("Name")),
                                  KeyFileValue(entry, group, QStringLiteral("Icon")), entry);
            if (args.isEmpty())
                continue;
            QString program = args.first();
            // A bare name is looked up in PATH and comes back empty when not found; a name with a
            // slash is taken as a path.
            if (!program.contains(QLatin1Char('/')))
                program = QStandardPaths::findExecutable(program);
            if (program.isEmpty() || !QFileInfo(program).isExecutable())
                continue;
            return {program, args.mid(1)};
        }
    }
    return {};
}

bool OpenInWebBrowser(const QString& fileName)
{
    const TBrowserCommand command = FindBrowserCommand(fileName);
    if (!command.program.isEmpty() && QProcess::startDetached(command.program, command.arguments))
        return true;
    // Reached both when no browser was found and when the one found could not be started.
    return OpenWithDesktop(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

// Help ---------------------------------------------------------------------

namespace {
bool gHelpShown = false;
void InstallDialogHelpKeys();
} // namespace

void SetHelpContext(QWidget* widget, int context)
{
    // Runs before the null check, so even a call without a widget installs the key filter.
    InstallDialogHelpKeys();
    if (widget)
        widget->setProperty(kHelpContextProperty, context);
}

int HelpContextOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int context = w->property(kHelpContextProperty).toInt();
        if (context > 0)
            return context;
        // The window itself has been read by now; going on to its parent would give a dialog the
        // help topic of the window that owns it.
        if (w->isWindow())
            break;
    }
    return 0;
}

void ShowDialogHelp(QWidget* control)
{
    const int context = control ? control->property(kHelpContextProperty).toInt() : 0;
    HelpCommand(QStringLiteral("SHOW"), context);
}

bool HelpShown() { return gHelpShown; }

bool IsHelpKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Other flags, such as the keypad's, are masked out so that they cannot spoil the exact
    // comparisons below.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_F1)
        return mods == Qt::NoModifier;
    // Shift is optional here because many keyboard layouts need it to type the question mark.
    if (key == Qt::Key_Question)
        return (mods & ~Qt::ShiftModifier) == Qt::ControlModifier;
    if (key == Qt::Key_Minus || key == Qt::Key_Underscore)
        return mods == (Qt::ControlModifier | Qt::ShiftModifier);
    return false;
}

namespace {
// Sees every key press of the application; one that no shortcut took and
// that reaches a widget of the active modal dialog asks for help there.
class TDialogHelpKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application-wide filter also sees events sent to objects that are not widgets; this
        // test makes the cast to QWidget below valid.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!IsHelpKey(key->key(), key->modifiers()))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* modal = QApplication::activeModalWidget();
        // Keys outside the active modal dialog are left alone, including those in a help window
        // opened on top of it, which is a window of its own.
        if (!modal || widget->window() != modal)
            return false;
        key->accept();
        HelpCommand(QStringLiteral("SHOW"), HelpContextOf(widget));
        // Ends the delivery here; otherwise an unhandled key would travel up the parents and meet
        // this filter again at each one.
        return true;
    }
};

// Installed once for the application.
void InstallDialogHelpKeys()
{
    // The filter belongs to the application and dies with it; QPointer then turns null, so a later
    // application object gets a new filter. Without an application nothing is installed, and the
    // next call tries again.
    static QPointer<TDialogHelpKeys> filter;
    if (filter || !qApp)
        return;
    filter = new TDialogHelpKeys(qApp);
    qApp->installEventFilter(filter);
}
} // namespace

void HelpCommand(const QString& command, int context)
{
    if (TFrmHelp* window = FrmHelp()) {
        window->Store();
        // The placement is stored while the window still exists, and the global pointer is cleared
        // before the delete so that FrmHelp cannot return a window being destroyed.
        SetFrmHelp(nullptr);
        delete window;
    }
    if (command.compare(QStringLiteral("SHOW"), Qt::CaseInsensitive) == 0) {
        auto* window = new TFrmHelp(HelpWindowParent());
        SetFrmHelp(window);
        // With context 0 no topic is asked for, and the window shows whatever it opened with.
        if (context != 0)
            window->ShowContext(context);
        window->show();
        gHelpShown = true;
        return;
    }
    if (TQuipdoc* reader = HelpReader())
        reader->Close();
    gHelpShown = false;
}
