#pragma once
// SIGTERM and SIGINT become a quit request on the main thread: the handler
// only writes a byte into a pipe, whose read end a QSocketNotifier watches.
#include <QObject>

class QSocketNotifier;

class TSignalQuit : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one instance per process.
    explicit TSignalQuit(QObject* parent = nullptr);
    ~TSignalQuit() override;

Q_SIGNALS:
    void quitRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};
