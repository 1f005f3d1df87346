#pragma once
// Starting a screenshot tool: the configured command (split into a program
// and its arguments and started detached, never through a shell), or else
// the desktop portal's interactive Screenshot call, whose picture file is
// handed on to be opened.
#include <QDBusConnection>
#include <QObject>
#include <QString>

class TScreenshotTool : public QObject {
    Q_OBJECT
public:
    explicit TScreenshotTool(const QDBusConnection& bus, QObject* parent = nullptr);

    // Starts Command when it is not empty, else asks the portal. Answers
    // false (after failed()) when neither could start.
    bool Start(const QString& command);
    static QString NoToolMessage();

Q_SIGNALS:
    // The portal's picture, a local file.
    void pictureTaken(const QString& fileName);
    // The portal's request ended (taken, cancelled or failed).
    void finished();
    void failed(const QString& message);

private Q_SLOTS:
    void OnResponse(uint response, const QVariantMap& results);

private:
    bool StartPortal();
    QDBusConnection bus_;
    QString requestPath_;
};
