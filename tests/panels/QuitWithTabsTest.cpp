// Quitting with documents open, end to end: real views, the real close
// confirmation driven like a user, and the roads a quit or an open request
// takes from outside (a signal, a second start).
#include "../shell/DocumentTabsSupport.h"

#include "panels/ConfirmCloseDialog.h"
#include "panels/PanelDialogs.h"
#include "panels/PanelServices.h"

#include "shell/SignalQuit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// One answer to the close confirmation: the button and the check box.
struct TAnswer {
    const char* button; // "btnOK" (Save), "btnNo" (Don't Save), "btnCancel"
    bool applyToAll = false;
};

// Answers the close confirmations as they come, in order, by clicking.
class TConfirmDriver : public QObject {
public:
    explicit TConfirmDriver(std::vector<TAnswer> answers) : answers_(std::move(answers))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(10);
    }
    int asked = 0;
    std::vector<QString> texts;
    std::vector<bool> applyOffered;

private:
    void Poll()
    {
        auto* dialog = qobject_cast<TFrmConfirmClose*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        texts.push_back(dialog->Message()->text());
        applyOffered.push_back(dialog->AllViewsSaveChoice()->isEnabled());
        const TAnswer answer = size_t(asked) < answers_.size() ? answers_[size_t(asked)] : TAnswer{"btnCancel"};
        ++asked;
        if (answer.applyToAll)
            QTest::mouseClick(dialog->AllViewsSaveChoice(), Qt::LeftButton, {},
                              QPoint(8, dialog->AllViewsSaveChoice()->height() / 2));
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(answer.button));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::vector<TAnswer> answers_;
    QTimer timer_;
};

struct TQuitFixture : TWindowFixture {
    TfrmMAIN* w = nullptr;
    TViewMessageFunction savedMessages;
    TQuitFixture()
    {
        services.dialogs = std::make_unique<TPanelDialogs>();
        savedMessages = ViewMessageFunction();
        ViewMessageFunction() = [](QWidget*, const QString&) {};
        w = &Shown(1000, 700);
    }
    ~TQuitFixture()
    {
        window.reset();
        ViewMessageFunction() = savedMessages;
    }
    // Three new documents, each modified.
    void ThreeModified()
    {
        for (int i = 0; i < 3; ++i) {
            w->Actions()["actNew"]->trigger();
            w->CurrentView()->SetAnyChanges(true);
        }
        ASSERT_EQ(w->Tabs()->count(), 3);
        // None of them is the untouched document that gives way.
        EXPECT_EQ(w->Views().size(), 3u);
    }
};

} // namespace

TEST(QuitWithTabs, ApplyToAllTabsWithDontSaveClosesEverything)
{
    TQuitFixture f;
    f.ThreeModified();
    TConfirmDriver driver({{"btnNo", true}});
    EXPECT_TRUE(f.w->close());
    EXPECT_EQ(driver.asked, 1);
    EXPECT_TRUE(driver.applyOffered[0]);
    EXPECT_EQ(f.w->Tabs()->count(), 0);
    EXPECT_FALSE(f.w->isVisible());
}

TEST(QuitWithTabs, CancelAtTheSecondQuestionKeepsTheRestAndTheNextQuitAsksAgain)
{
    TQuitFixture f;
    f.ThreeModified();
    {
        TConfirmDriver driver({{"btnNo"}, {"btnCancel"}});
        EXPECT_FALSE(f.w->close());
        EXPECT_EQ(driver.asked, 2);
        EXPECT_TRUE(driver.texts[0].contains(QStringLiteral("Untitled.svg")));
    }
    EXPECT_TRUE(f.w->isVisible());
    EXPECT_EQ(f.w->Tabs()->count(), 2);
    // The settings were written before the first question.
    EXPECT_TRUE(QFile::exists(f.settings.ConfigFile()));
    EXPECT_FALSE(f.w->CloseQuestion().AllViewsClosing());

    // A single close afterwards offers no "Apply to all tabs".
    {
        TConfirmDriver driver({{"btnCancel"}});
        f.w->Actions()["actClose"]->trigger();
        EXPECT_EQ(driver.asked, 1);
        EXPECT_FALSE(driver.applyOffered[0]);
    }
    {
        TConfirmDriver driver({{"btnNo", true}});
        EXPECT_TRUE(f.w->close());
        EXPECT_EQ(driver.asked, 1);
    }
    EXPECT_EQ(f.w->Tabs()->count(), 0);
}

TEST(QuitWithTabs, SigtermAndSecondStartTakeTheSameRoads)
{
    TQuitFixture f;
    TSignalQuit quitSignals;
    QObject::connect(&quitSignals, &TSignalQuit::quitRequested, f.w, &TfrmMAIN::RequestQuit);

    // A second start's request opens a tab, or selects the one open.
    const QString picture = f.dir.filePath(QStringLiteral("shot.png"));
    const QString text = f.dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(WriteBytes(picture, PngBytes()));
    ASSERT_TRUE(WriteBytes(text, "text"));
    f.w->HandleInstanceRequest({picture});
    ASSERT_EQ(f.w->Tabs()->count(), 1);
    f.w->Actions()["actNew"]->trigger();
    ASSERT_EQ(f.w->Tabs()->count(), 2);
    f.w->HandleInstanceRequest({picture, text});
    EXPECT_EQ(f.w->Tabs()->count(), 2);
    EXPECT_EQ(f.w->Tabs()->currentIndex(), 0);
    f.w->CurrentView()->SetAnyChanges(true);

    // SIGTERM asks about the modified document like any quit.
    TConfirmDriver driver({{"btnNo"}});
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.w->isVisible(); }, 5000));
    EXPECT_EQ(driver.asked, 1);
    EXPECT_EQ(f.w->Tabs()->count(), 0);
}
