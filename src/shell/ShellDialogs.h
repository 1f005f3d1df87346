#pragma once
// The modal dialogs the main window's commands open, each as one call that
// answers a plain result. The panels library supplies them; a command whose
// dialog is not offered stays disabled.
#include <QByteArray>
#include <QString>

class QWidget;
class TKRVCanvas;
class TUserdata;
class TfrmVIEW;
class UserPrompts;

enum class TShellDialog {
    Preferences,
    About,
    ConfirmClose,
    SaveAs,
    Position,
    Find, // the modeless find window (ShowFind, RefreshFind, CloseFind)
    // --- object insertion ---
    InsertTable,
    InsertWebFrame,
    // --- end of object insertion ---
};

// The answers of the close confirmation, as the modal results they were.
enum class TConfirmCloseAnswer { Save = 6, DontSave = 7, Cancel = 2 };

struct TConfirmCloseRequest {
    QString fileName;                 // the document's file name (bare or full)
    TKRVCanvas* canvas = nullptr;     // rendered as the preview; may be null
    bool allViewsClosing = false;     // offers "Apply to all tabs"
};

struct TConfirmCloseResult {
    TConfirmCloseAnswer answer = TConfirmCloseAnswer::Cancel;
    bool applyToAll = false;
};

// --- save dialog (document tabs) ----------------------------------------------
struct TSaveAsRequest {
    QString fileName;         // the document's name: a full path, or the bare untitled name
    QString ownFile;          // the file the document was read from or saved to; empty when none
    bool hasImageMod = false; // a picture carries effects or a skew
    bool hasLinks = false;    // an object other than a link object carries a link
    int width = 0;            // the canvas size, rounded
    int height = 0;
};
// --- end of save dialog --------------------------------------------------------

// --- position, size and name dialog (commands) ----------------------------------
// What the user typed, next to what the dialog first showed; the command
// applies only the fields that changed.
struct TPositionField {
    QString text;    // as typed; empty leaves the value unchanged
    QString initial; // as first shown; empty when the objects differ
    bool Changed() const { return text != initial && !text.isEmpty(); }
};
struct TPositionFlag {
    bool checked = false;
    bool initial = false;
    bool Changed() const { return checked != initial; }
};
struct TPositionResult {
    bool accepted = false;
    QString name; // the name field (only meant when one object is selected)
    TPositionField left, top, width, height, rotation;
    bool magneticEnabled = false; // the box counts only while enabled
    TPositionFlag magnetic, displayNone, hideOffline;
};
// --- end of position dialog ----------------------------------------------------

// --- table and web-frame dialogs (object insertion) ------------------------------
// The table dialog's fields as typed (the insertion reads them as numbers).
struct TInsertTableResult {
    bool accepted = false;
    QString rows, columns, padding;
};
// A web frame to insert (view null) or to edit (the frame is the single
// selected object of view, whose fields the dialog shows first).
struct TWebFrameRequest {
    TfrmVIEW* view = nullptr;
    int contentType = 0; // TKRVWebFrame::TContentType: 0 YouTube, 1 Vimeo, 2 presentation, 3 custom
    TUserdata* settings = nullptr; // the picture folder of "From File..."
    UserPrompts* prompts = nullptr; // refusals and the file question
};
struct TWebFrameResult {
    bool accepted = false;
    QString url, title;
    bool playButton = false;
    QString posterName; // the poster's file name (its extension names the format)
    QByteArray poster;  // the poster's bytes; empty for none
};
// --- end of table and web-frame dialogs --------------------------------------------

// --- clipboard picture of New (Clipboard*.cpp, panels' ClipboardImageDialog) ---
struct TUseClipboardImageResult {
    bool shown = false;        // the picture could be shown (else no dialog)
    bool open = false;         // "Open this Image"
    bool keepChecking = true;  // "Always check clipboard when I click "New""
};
// --- end of clipboard picture ---------------------------------------------------

class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;
    virtual bool Offers(TShellDialog dialog) const = 0;
    // Shows the preferences; on "Save" writes them into Settings and answers true.
    virtual bool RunPreferences(QWidget* parent, TUserdata& settings) = 0;
    // Shows the about box on page Tab (0 about, 1 the "like" page).
    virtual void RunAbout(QWidget* parent, int tab) = 0;
    virtual TConfirmCloseResult RunConfirmClose(QWidget* parent, const TConfirmCloseRequest& request) = 0;
    // Asks format, folder and name of a save; answers the full path chosen,
    // empty when the user cancelled.
    virtual QString RunSaveAs(QWidget* /*parent*/, TUserdata& /*settings*/, const TSaveAsRequest& /*request*/)
    {
        return QString();
    }
    // Shows position, size and name of the view's selected objects (only the
    // name and visibility with nameChangeOnly); changes nothing itself.
    virtual TPositionResult RunPosition(QWidget* /*parent*/, TfrmVIEW* /*view*/, bool /*nameChangeOnly*/)
    {
        return TPositionResult();
    }
    // --- find window ---
    // The one modeless find window of the run: made on the first call (owned
    // by parent, placed at its top right or where it was last closed) and
    // filled with the view's elements, then shown and raised. It renames and
    // deletes elements itself; refusals and questions go through prompts.
    virtual void ShowFind(QWidget* /*parent*/, TUserdata& /*settings*/, UserPrompts& /*prompts*/,
                          TfrmVIEW* /*view*/)
    {
    }
    // Rebuilds an open find window for the view (null: an empty list).
    virtual void RefreshFind(TfrmVIEW* /*view*/) {}
    // Closes and frees an open find window (its placement is stored).
    virtual void CloseFind() {}
    // --- end of find window ---
    // --- clipboard picture of New ---
    // Shows the picture and asks whether to open it; nothing is shown when
    // the picture cannot be decoded.
    virtual TUseClipboardImageResult RunUseClipboardImage(QWidget* /*parent*/, const QByteArray& /*picture*/)
    {
        return TUseClipboardImageResult();
    }
    // --- end of clipboard picture ---
    // --- object insertion ---
    // Rows, columns and cell padding of a new table (the defaults shown).
    virtual TInsertTableResult RunInsertTable(QWidget* /*parent*/) { return TInsertTableResult(); }
    // Address, title, play button and poster of a web frame.
    virtual TWebFrameResult RunWebFrame(QWidget* /*parent*/, const TWebFrameRequest& /*request*/)
    {
        return TWebFrameResult();
    }
    // --- end of object insertion ---
};
