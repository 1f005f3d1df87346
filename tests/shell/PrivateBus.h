#pragma once
// A D-Bus daemon of the test's own (never the user's session bus) and a fake
// desktop portal on it that answers the appearance setting and screenshot
// requests as scripted. The portal serves from a thread of its own, so
// blocking calls from the test's main thread get their answers.
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <memory>

class TPrivateBus {
public:
    TPrivateBus();
    ~TPrivateBus();
    bool IsRunning() const { return !address_.isEmpty(); }
    QString Address() const { return address_; }
    // A new connection to the bus under a name of its own.
    QDBusConnection Connect(const QString& name);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

// What the fake portal answers.
struct TPortalScript {
    std::atomic<uint> colorScheme{0};
    std::atomic<uint> screenshotResponse{0}; // 0 taken, 1 cancelled
    QString screenshotFile;                  // local file answered as "uri"
    std::atomic<int> screenshotCalls{0};
    std::atomic<bool> lastInteractive{false};
};

class TFakePortal : public QObject {
    Q_OBJECT
public:
    TFakePortal(TPortalScript& script, QDBusConnection bus);
    TPortalScript& script;
    QDBusConnection bus;
};

class TFakeSettingsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit TFakeSettingsAdaptor(TFakePortal* portal) : QDBusAbstractAdaptor(portal), portal_(portal) {}
public Q_SLOTS:
    QDBusVariant Read(const QString& nameSpace, const QString& key);

private:
    TFakePortal* portal_;
};

class TFakeScreenshotAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    explicit TFakeScreenshotAdaptor(TFakePortal* portal) : QDBusAbstractAdaptor(portal), portal_(portal) {}
public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options, const QDBusMessage& message);

private:
    TFakePortal* portal_;
};

// Registers a fake portal as "org.freedesktop.portal.Desktop" on the bus,
// serving from its own thread.
class TPortalHost {
public:
    TPortalHost(TPrivateBus& bus, TPortalScript& script);
    ~TPortalHost();
    bool IsRegistered() const { return registered_; }

private:
    QThread thread_;
    TFakePortal* portal_ = nullptr;
    bool registered_ = false;
};
