#pragma once
// "Add Animation": three steps side by side. What triggers the animation
// (the mouse anywhere over the picture, over an element, or a click on an
// element), which elements are animated and which of their properties. The
// dialog changes nothing in the document; the panel's add command reads the
// choices after OK.
#include "model/AnimationItem.h"

#include <QColor>
#include <QDialog>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TControl;
class TKRVObject;
class TfrmVIEW;

// A numbered step's circle, filled while the step is complete.
class TStepCircle : public QWidget {
    Q_OBJECT
public:
    TStepCircle(int number, QWidget* parent);
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& c);
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int number_;
    QColor fill_ = Qt::white;
};

class TFrmInsertAnimation : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 920;
    static constexpr int kElementRowHeight = 22;
    static constexpr int kPropertyRowHeight = 28;
    // The fill of a complete step.
    static constexpr QRgb kStepDone = 0xFFD1FBD1;

    explicit TFrmInsertAnimation(QWidget* parent = nullptr);

    // Fills the dialog for the view, starting from the trigger and element
    // of ani when given (the panel's current animation), else from the
    // view's first selected element and the whole picture as trigger.
    void Init(TfrmVIEW* view, const TKRVAnimationItem* ani);
    // Availability of the property rows, progress circles and enabling.
    void UpdateControls();

    // --- the choices ---
    QRadioButton* HoverRoot() const { return rbHoverRoot_; }
    QRadioButton* HoverObject() const { return rbHoverObject_; }
    QRadioButton* ClickObject() const { return rbClickObject_; }
    QComboBox* HoverTarget() const { return cbHoverTarget_; }
    QComboBox* ClickTarget() const { return cbClickTarget_; }
    QListWidget* AnimatedObjects() const { return lbAnimatedObjects_; }
    QListWidget* AnimationTypes() const { return lbAnimationTypes_; }
    QGroupBox* AnimatedObjectsBox() const { return gbAnimatedObjects_; }
    QGroupBox* PropertiesBox() const { return gbProperties_; }
    QPushButton* AddButton() const { return btnOK_; }
    TStepCircle* Circle(int step) const { return circles_[size_t(step - 1)]; }

    // The elements of the selected element rows, in list order.
    std::vector<TKRVObject*> ChosenElements() const;
    // The Tags of the enabled, selected property rows, in list order.
    std::vector<int> ChosenProperties() const;
    // The trigger chosen: its scope and text ("*", a trimmed name, or empty).
    TAnimationScope ChosenScope() const;
    QString ChosenTrigger() const;

    // The element of an entry (of the combo boxes or the element list).
    static TKRVObject* EntryElement(const QVariant& data);

private:
    void TriggerClicked(QRadioButton* sender);
    void TriggerChanged(QComboBox* sender);
    void SelectElementRows(TKRVObject* element);

    QRadioButton* rbHoverRoot_;
    QRadioButton* rbHoverObject_;
    QRadioButton* rbClickObject_;
    QComboBox* cbHoverTarget_;
    QComboBox* cbClickTarget_;
    QGroupBox* gbAnimatedObjects_;
    QGroupBox* gbProperties_;
    QListWidget* lbAnimatedObjects_;
    QListWidget* lbAnimationTypes_;
    QLabel* hoverIcon_;
    QLabel* clickIcon_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QPushButton* btnHelp_;
    std::vector<TStepCircle*> circles_;
    TKRVObject* firstObject_ = nullptr;
    bool isUpdating_ = false;
};
