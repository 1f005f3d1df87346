#pragma once
// The object format panel's quick formats: the gallery of tiles under the
// "Quick Format" header, the theme list that the " Theme" button opens in
// the insert gallery's popup, and the custom theme dialog behind its "Edit
// Themes" button.
//
// The gallery (objectName "quickFormatList") holds the tiles in model
// order: 42 colour tiles row by row (index = row * 6 + column), "Apply
// Shadow", 6 shadow tiles, "Change Shape", the shape tiles. A click on a
// tile hands it to OnApply; the tiles shown and their sample shape follow
// the selection (LoadSelection).
#include "panels/kit/FormatPanel.h"
#include "panels/themes/Quickformat.h"
#include "panels/themes/ThemeDelegates.h"
#include "shell/FwhListbox.h"

#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class TFrmCustomTheme;
class TFrmPopup;
class TKRVSelection;

// The gallery list: headers take a row of text height, tiles are square.
class TQuickformatList : public TFwhListbox {
public:
    explicit TQuickformatList(QWidget* parent);
    // The item under the moving mouse (null: none).
    std::function<void(QListWidgetItem*)> OnHover;

protected:
    int HeaderHeight() const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class TQuickFormats : public QObject {
public:
    // The gallery goes into Area; the theme list into the popup of the
    // context's insert gallery (one of its own when there is none).
    TQuickFormats(const TPanelContext& context, QWidget* area, QToolButton* themeButton, QWidget* frame,
                  QWidget* header);
    ~TQuickFormats() override;

    // A tile was clicked (the panel applies it to the selection).
    std::function<void(const TKRVQuickformat&)> OnApply;
    // The items have a new size: the panel loads the selection again.
    std::function<void()> OnRelayout;
    // Runs the custom theme dialog modally (tests answer it); exec() when
    // not set.
    std::function<int(TFrmCustomTheme&)> RunDialog;

    // Rebuilds the theme list and the whole gallery; keeps the current theme
    // (the first theme when there is none).
    void BuildPaletteList();
    // Fills the colour tiles from a theme text and makes it current.
    void RebuildQuickformat(const QString& themeText);
    QString CurrentTheme() const { return current_; }

    // The sample shape and the tiles shown for a selection (null: none).
    void LoadSelection(TKRVSelection* selection);
    bool PreferTextBlack() const { return shape_.preferTextBlack; }
    const TTileShape& TileShape() const { return shape_; }

    // " Theme": the theme list in the popup below the button.
    void ShowThemeList();
    // A theme entry picked: its theme, and the popup closes.
    void PaletteItemClick(QListWidgetItem* item);
    // "Edit Themes": the popup closes, and the dialog opens shortly after.
    void EditThemes();
    void ShowCustomThemeDialog();
    // The relayout that a size change starts after 250 ms.
    void RelayoutNow();

    TQuickformatList* Gallery() const { return lbQuickformat_; }
    TKRVQuickformat* Tile(int index) const;
    int TileCount() const { return int(tiles_.size()); }
    QListWidget* ThemeList() const { return lbPalette_; }
    QWidget* ThemePanel() const { return pnlPalette_; }
    QPushButton* EditThemesButton() const { return btnCustomTheme_; }
    TFrmPopup* Popup() const;
    QTimer& RelayoutTimer() { return tmrQuickformat_; }
    QTimer& AfterPopupTimer() { return afterPopupTimer_; }
    std::array<QString, 5> ShadowPresets() const;

protected:
    // A size change of the gallery restarts the relayout timer.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddTile(std::unique_ptr<TKRVQuickformat> tile, const QString& text = QString());
    void AddShapeTiles();
    void FillThemeList(const QStringList& custom, int shownThemes);
    void TileClicked(QListWidgetItem* item);
    void Hovered(QListWidgetItem* item);

    TPanelContext context_;
    QToolButton* themeButton_;
    QWidget* frame_;
    QWidget* header_;
    TQuickformatList* lbQuickformat_;
    std::vector<std::unique_ptr<TKRVQuickformat>> tiles_;
    TTileShape shape_;
    QString current_;
    QPointer<QWidget> pnlPalette_;
    QListWidget* lbPalette_ = nullptr;
    QPushButton* btnCustomTheme_ = nullptr;
    std::unique_ptr<TFrmPopup> ownPopup_;
    QTimer tmrQuickformat_;
    QTimer afterPopupTimer_;
};
