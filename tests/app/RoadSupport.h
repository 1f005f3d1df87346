#pragma once
// What the tests of the whole program share: a private home (HOME and the
// XDG folders in a temporary folder, restored afterwards), the screenshot
// that a user would annotate, answers to the modal dialogs the program opens,
// pictures compared within the tolerance of the SVG fidelity test, and a
// picture of the window for every failed step.
#include "app/Pictova.h"
#include "editing/View.h"
#include "model/KRVObject.h"
#include "shell/MainWindow.h"
#include "EventWaits.h"
#include "PointerDrag.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

inline void Drag(QWidget* w, QPoint from, QPoint to, int steps = 6) { DragWithLeftButton(w, from, to, steps); }

// Where a point of a slide shows in its view's area.
inline QPoint AreaPoint(const TKRVObject* slide, QPointF slidePoint)
{
    const QPointF p = slide->LocalToAbsolute(slidePoint);
    return QPoint(qRound(p.x()), qRound(p.y()));
}

// A point of the view's area where a click hits the object of the slide (a
// line or an outline is hit only on its stroke; a group on one of its
// members), the nearest to a share of its width and height; a failure when
// there is none.
inline QPoint PointOnObject(const TfrmVIEW* view, TKRVObject* slide, const TKRVObject* o, QPointF share = QPointF(0.3, 0.3))
{
    const QRectF area = o->BoundsRect();
    const QPoint aim = AreaPoint(slide, area.topLeft() + QPointF(area.width() * share.x(), area.height() * share.y()));
    const int reach = qRound(std::max(area.width(), area.height()) * view->GetZoom()) + 2;
    auto hits = [&](QPoint p) {
        for (const TControl* c = view->FindObject(slide, QPointF(p)); c && c != slide; c = c->ParentControl())
            if (c == o)
                return true;
        return false;
    };
    for (int d = 0; d <= reach; ++d)
        for (int i = -d; i <= d; ++i)
            for (QPoint p : {aim + QPoint(i, -d), aim + QPoint(i, d), aim + QPoint(-d, i), aim + QPoint(d, i)})
                if (hits(p))
                    return p;
    ADD_FAILURE() << "no point of the area hits " << o->Name().toStdString();
    return aim;
}

// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR in
// a temporary folder while the object lives; no session bus.
class TPrivateHome {
public:
    TPrivateHome()
    {
        for (const char* name : kNames)
            saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
        const QString home = dir_.path();
        for (const char* sub : {".config", ".local/share", ".cache", "runtime", "Documents", "Pictures"})
            QDir(home).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(Path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(".config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(".local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(Path(".cache")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Path("runtime")));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }
    ~TPrivateHome()
    {
        for (const auto& [name, value] : saved_)
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
    }
    TPrivateHome(const TPrivateHome&) = delete;
    TPrivateHome& operator=(const TPrivateHome&) = delete;

    QString Path(const char* relative = "") const { return QDir::cleanPath(dir_.filePath(QString::fromLatin1(relative))); }
    QString SettingsFile() const { return Path(".config/com.mavrenlabs.pictova/Pictova.ini"); }
    void KeepAfterFailure() { dir_.setAutoRemove(false); }

private:
    static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                             "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"};
    QTemporaryDir dir_;
    std::map<const char*, std::optional<QByteArray>> saved_;
};

// A screenshot of a program window as a technical writer would annotate:
// a title bar, a side bar, buttons, lines of text and a fine checker pattern
// (where a blur shows) in the lower right part.
inline QImage MakeScreenshot(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, width, 48), QColor(0x2B, 0x57, 0x9A));
    p.fillRect(QRect(0, 48, 220, height - 48), QColor(0xE1, 0xE5, 0xEB));
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRect(20, 80 + i * 44, 180, 26), QColor(0xC8, 0xCF, 0xD8));
    for (int i = 0; i < 10; ++i)
        p.fillRect(QRect(260, 90 + i * 28, 520 - (i % 3) * 90, 10), QColor(0x60, 0x66, 0x70));
    p.fillRect(QRect(260, 420, 140, 40), QColor(0x1E, 0x88, 0xE5));
    p.end();
    // The pattern a blur turns grey: single pixels of black and white.
    for (int y = 560; y < height - 40; ++y)
        for (int x = 900; x < width - 40; ++x)
            image.setPixel(x, y, ((x + y) % 2) ? 0xFF000000u : 0xFFFFFFFFu);
    return image;
}

// Pictova started as main starts it, with Screenshot saved as Pictures/Name
// in the private home and named on its command line; ended with the object,
// its documents left unmodified (no question), the home kept after a failure.
class TStartedPictova {
public:
    TStartedPictova(TPrivateHome& home, const QImage& screenshot, const char* name = "shot.png") : home_(home)
    {
        const QString shot = QDir(home.Path("Pictures")).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(screenshot.save(shot));
        TStartOptions options;
        options.arguments = {QStringLiteral("pictova"), shot};
        pictova_ = std::make_unique<TPictova>(*qApp, options);
        w = pictova_->Window();
    }
    ~TStartedPictova()
    {
        if (w)
            for (TfrmVIEW* v : w->Views())
                v->SetAnyChanges(false);
        pictova_.reset();
        if (testing::Test::HasFailure())
            home_.KeepAfterFailure();
    }
    TStartedPictova(const TStartedPictova&) = delete;
    TStartedPictova& operator=(const TStartedPictova&) = delete;

    void Show() { pictova_->Show(); }

    TfrmMAIN* w = nullptr; // null when the program made no window

private:
    TPrivateHome& home_;
    std::unique_ptr<TPictova> pictova_;
};

// The share of pixels of Area whose red, green or blue differ by more than
// 48 between two pictures (the SVG fidelity test's measure); 1 when the
// sizes differ.
inline double DifferingShare(const QImage& a, const QImage& b, QRect area = QRect())
{
    if (a.size() != b.size())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    area = (area.isNull() ? x.rect() : area) & x.rect();
    if (area.isEmpty())
        return 0;
    long differ = 0;
    for (int j = area.top(); j <= area.bottom(); ++j)
        for (int i = area.left(); i <= area.right(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48
                || std::abs(qBlue(p) - qBlue(q)) > 48)
                ++differ;
        }
    return double(differ) / (double(area.width()) * area.height());
}

// How far neighbouring pixels of an area differ on average (0 to 255): high
// for the checker pattern, low once it is blurred.
inline double Roughness(const QImage& picture, QRect area)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    area &= image.rect().adjusted(0, 0, -1, 0);
    double sum = 0;
    long n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y)));
            ++n;
        }
    return n ? sum / n : 0;
}

// Answers the next modal dialog of type T that opens while Trigger runs (its
// exec blocks Trigger): Answer gets the dialog and must close it. False, with
// a failure, when no such dialog opened.
template <class T>
bool AnswerModal(const std::function<void()>& trigger, const std::function<void(T*)>& answer, int waitMs = 10000)
{
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (answered)
            return;
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        answered = true;
        answer(dialog);
    });
    poll.start(20);
    trigger();
    // A dialog shown without exec (or after Trigger returned) is waited for.
    const bool came = WaitFor([&] { return answered; }, waitMs);
    poll.stop();
    EXPECT_TRUE(came) << "the dialog " << T::staticMetaObject.className() << " did not open";
    return came;
}

// Runs the steps of a scenario in order; a step that fails saves a picture
// of Window next to the test's output (<working folder>/test-screenshots)
// and names it in the failure. Later steps still run.
class TStepRunner {
public:
    explicit TStepRunner(std::function<QWidget*()> window, QString prefix)
        : window_(std::move(window)), prefix_(std::move(prefix))
    {
    }
    void Run(int number, const char* name, const std::function<void()>& step)
    {
        const int before = Failures();
        step();
        if (Failures() == before)
            return;
        const QString folder = QDir::current().filePath(QStringLiteral("test-screenshots"));
        QDir().mkpath(folder);
        const QString file =
            QDir(folder).filePath(QStringLiteral("%1-step%2-%3.png").arg(prefix_).arg(number).arg(QLatin1String(name)));
        QWidget* w = window_ ? window_() : nullptr;
        const bool saved = w && w->grab().save(file);
        ADD_FAILURE() << "step " << number << " (" << name << ") failed; "
                      << (saved ? "the window is in " + file.toStdString() : std::string("no window to show"));
    }

private:
    static int Failures()
    {
        const testing::TestResult* r = testing::UnitTest::GetInstance()->current_test_info()->result();
        int n = 0;
        for (int i = 0; i < r->total_part_count(); ++i)
            n += r->GetTestPartResult(i).failed() ? 1 : 0;
        return n;
    }
    std::function<QWidget*()> window_;
    QString prefix_;
};
