#include "shell/Appearance.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPalette>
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
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x7A, 0x7A, 0x7A));
    // Fusion etches disabled texts with the light colour: none on dark.
    p.setColor(QPalette::Disabled, QPalette::Light, window);
    return p;
}

} // namespace

void ApplyAppearance(bool dark)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    app->setStyleSheet(dark ? QStringLiteral("QToolBar { border: none; background: #252528; }"
                                             "QTabWidget::pane { border-top: 1px solid #3C3C40; }"
                                             "QSplitter::handle { background: #3C3C40; }")
                            : QStringLiteral("QToolBar { border: none; background: #F2F2F2; }"
                                             "QTabWidget::pane { border-top: 1px solid #D0D0D0; }"
                                             "QSplitter::handle { background: #D8D8D8; }"));
}
