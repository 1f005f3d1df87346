#pragma once
// The View menu's interface items: light, dark or automatic appearance,
// toolbar text, and the interface language.
class TfrmMAIN;
class QString;

class TViewMenuHandlers {
public:
    explicit TViewMenuHandlers(TfrmMAIN& window);

    // Applies the current theme (look, toolbar pictures); failures keep the
    // previous look.
    void ApplyTheme();
    // Tag 0 automatic, 1 light, 2 dark.
    void ThemeChosen(int tag);
    void ApplyToolbarTextMode();
    void ToolbarTextChosen(bool showText);
    // Which language is in effect, read from the File menu's caption; shows
    // the language items when a module exists and stores the code.
    void DetectLanguage();
    // Tag 0 English, 1 German, 2 French. A change asks to restart now.
    void LanguageChosen(int tag);

private:
    TfrmMAIN& window_;
};
