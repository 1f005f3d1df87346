#pragma once
// The about box: page 0 names the product, its version and what it is;
// page 1 invites the user to rate it on two software directories.
#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent = nullptr);
    // 0 the about page, 1 the "like" page.
    void ShowTab(int tab);
    int CurrentTab() const;
    QLabel* Version() const { return lbVersion_; }
    QLabel* LikeLink() const { return label1_; }

private:
    QStackedWidget* pages_;
    QLabel* lbVersion_;
    QLabel* label1_;
};
