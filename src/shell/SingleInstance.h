#pragma once
// One running program per user: the first start listens on a local socket
// in a private folder of the runtime location; a later start hands its
// files over (or asks to be raised) and ends.
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class TStart { Primary, HandedOver, Failed };

    explicit TSingleInstance(QObject* parent = nullptr);
    ~TSingleInstance() override;

    // The socket: "instance" in "com.mavrenlabs.pictova" of the runtime
    // location, a folder only the user may enter.
    static QString SocketFolder();
    static QString SocketPath();

    // Hands Paths (made absolute) to a running program and answers
    // HandedOver once it acknowledged them; otherwise listens (replacing a
    // dead socket) and answers Primary. Failed: a program answers but did not
    // take the request, or the folder is not private.
    TStart Start(const QStringList& paths, int timeoutMs = 5000);
    bool IsListening() const;

    // Connections are read at most MaxUnfinished at a time (each may hold
    // a message of up to 1 MiB for up to 10 s); later ones wait until one
    // of these ends.
    static constexpr int MaxUnfinished = 4;
    int UnfinishedConnections() const { return unfinished_; }

Q_SIGNALS:
    // The files a later start asked to open, in its order (empty: raise).
    void requestReceived(const QStringList& paths);

private:
    void Accept();
    void Serve(QLocalSocket* socket);
    QLocalServer* server_ = nullptr;
    int unfinished_ = 0;
};
