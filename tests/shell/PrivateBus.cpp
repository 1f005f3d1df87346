/*
 * Runs a dbus-daemon on a socket in a temporary folder and serves a fake desktop portal on it. The
 * bus object starts the daemon, reads its address and hands out named connections, which it closes
 * again at the end. The host moves the portal to a thread of its own, where the two adaptors
 * answer calls from the shared script. A screenshot call returns a request path at once, and the
 * result follows as a signal on that path.
 */
#include "PrivateBus.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

TPrivateBus::TPrivateBus()
{
    // A bus configuration of our own: nothing of the system's is needed.
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // Each early return leaves the address empty, which IsRunning() reports as false.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow own=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n")
                   .arg(dir_.path())
                   .toUtf8());
    file.close();
    // Without forking, the daemon stays our child process, so the destructor can end it. The
    // socket's name is chosen by the daemon, hence the printed address.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(5000))
        return;
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

TPrivateBus::~TPrivateBus()
{
    for (const QString& name : connections_)
        QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    if (!daemon_.waitForFinished(3000))
        daemon_.kill();
    daemon_.waitForFinished(3000);
}

QDBusConnection TPrivateBus::Connect(const QString& name)
{
    // Names must differ: Qt returns the existing connection for a name already in use.
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
}

TFakePortal::TFakePortal(TPortalScript& s, QDBusConnection b) : script(s), bus(b)
{
    // The adaptors belong to this object as children and must exist before it is registered,
    // because registration exports them.
    new TFakeSettingsAdaptor(this);
    new TFakeScreenshotAdaptor(this);
}

QDBusVariant TFakeSettingsAdaptor::Read(const QString& nameSpace, const QString& key)
{
    // The value is wrapped twice, as the portal's Read does: scheme 1 travels as a variant holding
    // a variant holding the uint 1.
    if (nameSpace == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
        return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(portal_->script.colorScheme))));
    return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
}

QDBusObjectPath TFakeScreenshotAdaptor::Screenshot(const QString&, const QVariantMap& options,
                                                   const QDBusMessage& message)
{
    TPortalScript& script = portal_->script;
    ++script.screenshotCalls;
    script.lastInteractive = options.value(QStringLiteral("interactive")).toBool();
    // A caller ":1.42" with the token "abc" gets a path ending in "request/1_42/abc", which it can
    // work out beforehand and listen on before it calls.
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/')
        + options.value(QStringLiteral("handle_token")).toString();
    QDBusConnection bus = portal_->bus;
    // Both are copied now, so changing the script later doesn't alter an answer already on its
    // way.
    const uint response = script.screenshotResponse;
    const QString file = script.screenshotFile;
    // The answer comes later, as the real portal's does.
    QTimer::singleShot(50, portal_, [bus, path, response, file]() mutable {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        if (response == 0)
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(file).toString());
        signal << response << results;
        bus.send(signal);
    });
    return QDBusObjectPath(path);
}

TPortalHost::TPortalHost(TPrivateBus& bus, TPortalScript& script)
{
    QDBusConnection connection = bus.Connect(QStringLiteral("fake-portal"));
    if (!connection.isConnected())
        return;
    portal_ = new TFakePortal(script, connection);
    // The move takes the adaptors along, and works only because the portal has no parent. The
    // thread runs before the name is claimed, so early callers find it serving.
    portal_->moveToThread(&thread_);
    thread_.start();
    registered_ = connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))
        && connection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_,
                                     QDBusConnection::ExportAdaptors);
}

TPortalHost::~TPortalHost()
{
    // The portal lives on the other thread, so its deletion is posted there. Waiting matters
    // because a QThread must not be destroyed while running.
    if (portal_)
        QMetaObject::invokeMethod(portal_, &QObject::deleteLater);
    thread_.quit();
    thread_.wait();
}
