#include "shell/Appearance.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QStyle>
#include <QStyleFactory>

std::optional<uint32_t> ReadPortalColorScheme(const QDBusConnection& bus, int timeoutMs)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The value comes wrapped in one or two variants.
    QVariant value = reply.arguments().first();
    for (int depth = 0; depth < 2 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint32_t scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme;
}

TSystemThemeKind GetSystemThemeKind(const QDBusConnection& bus)
{
    if (auto scheme = ReadPortalColorScheme(bus)) {
        if (*scheme == 1)
            return TSystemThemeKind::Dark;
        if (*scheme == 2)
            return TSystemThemeKind::Light;
    }
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? TSystemThemeKind::Dark
                                                                                : TSystemThemeKind::Light;
}

TSystemThemeKind GetSystemThemeKind() { return GetSystemThemeKind(QDBusConnection::sessionBus()); }

namespace {

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x2D, 0x2D, 0x30), base(0x1E, 0x1E, 0x1E), text(0xE6, 0xE6, 0xE6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0x4C, 0xA6, 0xFF));
    p.setColor(QPalette::Highlight, QColor(0x26, 0x6E, 0xC8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    // The shades of frames and bevels, from the dark window colour (left
    // alone they would be the light look's).
    p.setColor(QPalette::Light, window.lighter(160));
    p.setColor(QPalette::Midlight, window.lighter(130));
    p.setColor(QPalette::Mid, window.lighter(200));
    p.setColor(QPalette::Dark, window.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x7A, 0x7A, 0x7A));
    // Fusion etches disabled texts with the light colour: none on dark.
    p.setColor(QPalette::Disabled, QPalette::Light, window);
    return p;
}

bool IsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

// Fusion, with three cues taken from the palette: Fusion draws the rim of
// radio buttons and check boxes in a darker shade of the window colour,
// which on a dark window is the colour of the box itself, so on a dark
// palette the rim is drawn again in its Mid colour; and the current tab,
// which Fusion tells only by a slightly lighter fill, gets a line in the
// Highlight colour along its outer edge; on a dark palette a checked tool
// button, which Fusion tells only by a slightly darker fill, is filled with
// the Highlight colour.
class TLookStyle : public QProxyStyle {
public:
    TLookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (!IsDark(option->palette))
            return;
        if (element == PE_PanelButtonTool && (option->state & State_On)) {
            // A checked tool button: Fusion's darker fill is lost on a dark
            // window, so it gets the Highlight colour, filled and outlined.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            QColor fill = option->palette.color(QPalette::Highlight);
            fill.setAlpha(220);
            painter->setBrush(fill);
            painter->setPen(QPen(option->palette.color(QPalette::Highlight).lighter(140), 1));
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            painter->restore();
            return;
        }
        if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option->palette.color(QPalette::Mid), 1));
        const QRect r = option->rect;
        if (element == PE_IndicatorRadioButton) {
            // Fusion's own circle.
            const QPointF centre = QRectF(r).center() + QPointF(0.5, 0.5);
            const qreal radius = (r.width() + (r.width() + 1) % 2) / 2.0 - 1;
            painter->drawEllipse(centre, radius, radius);
        } else {
            painter->drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        painter->restore();
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto* tab = element == CE_TabBarTabShape ? qstyleoption_cast<const QStyleOptionTab*>(option) : nullptr;
        if (!tab || !(tab->state & QStyle::State_Selected))
            return;
        const QRect r = tab->rect;
        const QColor line = option->palette.color(QPalette::Highlight);
        switch (tab->shape) {
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth:
            painter->fillRect(QRect(r.left() + 1, r.bottom() - 2, r.width() - 2, 3), line);
            break;
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest:
            painter->fillRect(QRect(r.left(), r.top() + 1, 3, r.height() - 2), line);
            break;
        case QTabBar::RoundedEast:
        case QTabBar::TriangularEast:
            painter->fillRect(QRect(r.right() - 2, r.top() + 1, 3, r.height() - 2), line);
            break;
        default:
            painter->fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 3), line);
            break;
        }
    }
};

} // namespace

void ApplyAppearance(bool dark)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QApplication::setStyle(new TLookStyle);
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    app->setStyleSheet(dark ? QStringLiteral("QToolBar { border: none; background: #252528; }"
                                             "QTabWidget::pane { border-top: 1px solid #3C3C40; }"
                                             "QSplitter::handle { background: #3C3C40; }")
                            : QStringLiteral("QToolBar { border: none; background: #F2F2F2; }"
                                             "QTabWidget::pane { border-top: 1px solid #D0D0D0; }"
                                             "QSplitter::handle { background: #D8D8D8; }"));
}

QColor AlertTextColor()
{
    return IsDark(QGuiApplication::palette()) ? QColor(0xFF, 0x80, 0x80) : QColor(0xFF, 0x00, 0x00);
}
