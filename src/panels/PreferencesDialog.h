#pragma once
// The preferences: the drawing surface (scroll bars, snapping, grid), new
// drawings (size, save format, autosize, clipboard check) and the default
// text font. Init fills the controls from the settings; Save writes them
// back.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TUserdata;

class TFrmPreferences : public QDialog {
    Q_OBJECT
public:
    // Families: the installed font families (names starting with "@" are
    // left out).
    explicit TFrmPreferences(QWidget* parent = nullptr, const QStringList& families = InstalledFamilies());
    static QStringList InstalledFamilies();

    void Init(const TUserdata& settings);
    void Save(TUserdata& settings) const;

    // The font size as typed: a whole number of points from 1 to 1000, or
    // 27 points (36 pixels) otherwise; answered in pixels at 96 per inch.
    static int FontSizePixels(const QString& text);

    QTabWidget* Tabs() const { return tabs_; }
    QComboBox* DefaultSaveExt() const { return cbDefaultSaveExt_; }
    QComboBox* DefaultFontName() const { return cbDefaultFontname_; }
    QComboBox* DefaultFontSize() const { return cbDefaultFontsize_; }
    QCheckBox* SnapToGrid() const { return cbSnapToGrid_; }
    QSlider* GridSize() const { return tbGridSize_; }
    QLabel* GridSizeHint() const { return lbGridsizeHint_; }

private:
    QTabWidget* tabs_;
    QRadioButton* rbCloseQuit_;
    QRadioButton* rbCloseMinimizeTray_;
    QCheckBox* cbMinimizeAskSave_;
    QCheckBox* cbStartWithSystem_;
    QCheckBox* cbCanvasScrollbars_;
    QCheckBox* cbSnapToCorner_;
    QCheckBox* cbSnapToObjects_;
    QCheckBox* cbSnapToGrid_;
    QSlider* tbGridSize_;
    QLabel* lbGridsizeHint_;
    QSpinBox* edCanvasWidth_;
    QSpinBox* edCanvasHeight_;
    QComboBox* cbDefaultSaveExt_;
    QCheckBox* cbAutosizeOnSave_;
    QCheckBox* cbCheckClipboardOnNew_;
    QComboBox* cbDefaultFontname_;
    QComboBox* cbDefaultFontsize_;
};
