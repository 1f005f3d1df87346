// Window placements of the settings: "[Windows]" entries of the form
// name=left,top,right,bottom,maximised.
#include "shell/Userdata.h"
#include "shell/WindowsOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The farthest from the origin an edge of a window can be (Qt's largest
// widget size): farther placements come from elsewhere.
constexpr int64_t kFarthestEdge = QWIDGETSIZE_MAX;

QString EntryName(const QString& entry)
{
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : entry.left(eq);
}

} // namespace

bool TUserdata::GetWindowPlacement(const QString& name, QRect& bounds, bool& maximized) const
{
    bounds = QRect();
    maximized = false;
    for (const QString& entry : windows_) {
        if (EntryName(entry).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QStringList parts = entry.mid(entry.indexOf(QLatin1Char('=')) + 1).split(QLatin1Char(','));
        if (parts.size() >= 4) {
            int64_t v[4];
            for (int i = 0; i < 4; ++i) {
                int32_t n;
                v[i] = ParseSettingsInt(parts[i], n) ? n : 0;
            }
            // Kept as the edges were written: right and bottom are exclusive.
            // Edges no window can have are dropped; the rest is fitted into a
            // screen by RestoreWindow.
            const bool possible = std::all_of(v, v + 4, [](int64_t e) { return std::abs(e) <= kFarthestEdge; });
            if (possible && v[2] > v[0] && v[3] > v[1])
                bounds = QRect(int(v[0]), int(v[1]), int(v[2] - v[0]), int(v[3] - v[1]));
        }
        maximized = parts.size() >= 5 && parts[4] == QLatin1String("1");
        return true;
    }
    return false;
}

void TUserdata::StorePlacement(const QString& name, const QRect& bounds, bool maximized)
{
    const QString entry = QStringLiteral("%1=%2,%3,%4,%5,%6")
                              .arg(name)
                              .arg(bounds.left())
                              .arg(bounds.top())
                              .arg(bounds.left() + bounds.width())
                              .arg(bounds.top() + bounds.height())
                              .arg(maximized ? 1 : 0);
    for (QString& e : windows_)
        if (EntryName(e).compare(name, Qt::CaseInsensitive) == 0) {
            e = entry;
            return;
        }
    windows_ << entry;
}

void TUserdata::StoreWindow(const QWidget& form)
{
    const bool maximized = form.isMaximized();
    QRect bounds = form.geometry();
    if (maximized) {
        // A maximised window keeps its recorded normal place while it stays on
        // the display of that place, so un-maximising after the next start
        // brings back its normal size.
        QRect recorded;
        bool wasMaximized;
        if (GetWindowPlacement(form.objectName(), recorded, wasMaximized) && recorded.isValid()
            && ScreenOf(recorded) == ScreenOf(form.geometry()))
            bounds = recorded;
        else if (form.normalGeometry().isValid())
            bounds = form.normalGeometry();
    }
    StorePlacement(form.objectName(), bounds, maximized);
}

QRectF TUserdata::FitPlacement(const QRect& recorded, const QRect& workArea)
{
    if (!recorded.isValid())
        return QRectF();
    QRectF r(recorded.left(), recorded.top(), recorded.width(), recorded.height());
    if (workArea.isEmpty() || workArea.contains(recorded))
        return r;
    // One factor that keeps the aspect ratio: the window fills the work area
    // in one dimension and fits in the other, centred.
    const double factor = std::max(r.width() / workArea.width(), r.height() / workArea.height());
    const QSizeF size(r.width() / factor, r.height() / factor);
    return QRectF(workArea.left() + (workArea.width() - size.width()) / 2,
                  workArea.top() + (workArea.height() - size.height()) / 2, size.width(), size.height());
}

void TUserdata::RestoreWindow(QWidget& form) const
{
    QRect recorded;
    bool maximized;
    if (!GetWindowPlacement(form.objectName(), recorded, maximized) || !recorded.isValid())
        return;
    QRect workArea;
    if (workAreaOf_)
        workArea = workAreaOf_(recorded);
    else if (QScreen* screen = ScreenOf(recorded))
        workArea = screen->availableGeometry();
    // The placement is the window's inside: its frame must fit too.
    const QRectF fitted = FitPlacement(recorded, workArea.marginsRemoved(RoomForFrame(form)));
    const int width = int(std::nearbyint(fitted.width()));
    const int height = int(std::nearbyint(fitted.height()));
    // Wayland gives windows no say over their place: only the size comes back.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        form.resize(width, height);
    else if (form.minimumSize() != form.maximumSize())
        form.setGeometry(int(std::nearbyint(fitted.left())), int(std::nearbyint(fitted.top())), width, height);
    else
        form.move(int(std::nearbyint(fitted.left())), int(std::nearbyint(fitted.top())));
    if (maximized)
        form.setProperty(MaximizeOnShowProperty, true);
}
