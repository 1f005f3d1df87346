#pragma once
// The shell's dialogs as the panels library builds them.
#include "shell/ShellDialogs.h"
#include "shell/UserPrompts.h"

#include <QPointer>

class TFrmFind;

class TPanelDialogs : public ShellDialogs {
public:
    bool Offers(TShellDialog dialog) const override;
    bool RunPreferences(QWidget* parent, TUserdata& settings) override;
    void RunAbout(QWidget* parent, int tab) override;
    TConfirmCloseResult RunConfirmClose(QWidget* parent, const TConfirmCloseRequest& request) override;
    QString RunSaveAs(QWidget* parent, TUserdata& settings, const TSaveAsRequest& request) override;
    // --- clipboard picture of New (ClipboardImageDialog) ---
    TUseClipboardImageResult RunUseClipboardImage(QWidget* parent, const QByteArray& picture) override;
    // --- end of clipboard picture ---
    // --- position dialog ---
    TPositionResult RunPosition(QWidget* parent, TfrmVIEW* view, bool nameChangeOnly) override;
    // --- end of position dialog ---
    // --- web frame dialog ---
    TWebFrameResult RunWebFrame(QWidget* parent, const TWebFrameRequest& request) override;
    // --- end of web frame dialog ---
    // --- find window ---
    void ShowFind(QWidget* parent, TUserdata& settings, UserPrompts& prompts, TfrmVIEW* view) override;
    void RefreshFind(TfrmVIEW* view) override;
    void CloseFind() override;
    TFrmFind* FindWindow() const;

private:
    QPointer<TFrmFind> find_;
    // --- end of find window ---
};

// Message boxes.
class TMessagePrompts : public UserPrompts {
public:
    void Inform(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    // --- open-file question (picture insertion) ---
    QString AskOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) override;
    // --- end of open-file question ---
};
