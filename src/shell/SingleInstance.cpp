/*
 * Decides whether this process becomes the listening instance or passes its files to one that
 * already listens. Start first tries to connect as a client; only when nobody answers does it take
 * over the socket path and listen. From then on Accept takes waiting connections while places are
 * free, and Serve reads one message from each, acknowledges it and emits requestReceived. The
 * count unfinished_ links the two: Serve raises it, and the end of a connection lowers it and
 * calls Accept again.
 */
#include "shell/SingleInstance.h"

#include "shell/InstanceMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder must belong to us and be closed to everyone else.
bool MakePrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // An existing entry is no failure yet; the checks below decide whether it will do. They use
    // lstat, so a symbolic link is judged as a link and refused even when it points to a folder.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Any bit for group or others counts: mode 0755 masked with 077 leaves 055, so the folder is
    // set to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

bool PeerIsUs(QLocalSocket* socket)
{
    // The kernel supplies these credentials for the connected socket, so they do not depend on
    // anything the peer writes.
    struct ucred cred;
    socklen_t size = sizeof cred;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == ::geteuid();
}

} // namespace

TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent) {}
TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::SocketFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/com.mavrenlabs.pictova");
}

QString TSingleInstance::SocketPath() { return SocketFolder() + QStringLiteral("/instance"); }

bool TSingleInstance::IsListening() const { return server_ && server_->isListening(); }

TSingleInstance::TStart TSingleInstance::Start(const QStringList& paths, int timeoutMs)
{
    if (!MakePrivateFolder(SocketFolder()))
        return TStart::Failed;
    const QString path = SocketPath();
    QLocalSocket client;
    client.connectToServer(path);
    if (client.waitForConnected(timeoutMs)) {
        QStringList absolute;
        // Resolved here because a relative path refers to this process's working directory, which
        // the running program need not share.
        for (const QString& p : paths)
            absolute << QFileInfo(p).absoluteFilePath();
        client.write(EncodeInstanceMessage(absolute));
        if (!client.waitForBytesWritten(timeoutMs))
            return TStart::Failed;
        // Sending the bytes is not enough: only the acknowledgement byte proves that the whole
        // message was understood. The timeout applies to each wait separately, not to the exchange
        // as a whole.
        while (client.bytesAvailable() < 1)
            if (!client.waitForReadyRead(timeoutMs))
                return TStart::Failed;
        return client.read(1) == QByteArray(1, kInstanceAck) ? TStart::HandedOver : TStart::Failed;
    }
    // Nobody answers: a socket left by a program that ended is replaced.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Connections beyond those being read wait in the system's queue.
    server_->setMaxPendingConnections(MaxUnfinished);
    if (!server_->listen(path))
        return TStart::Failed;
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
    return TStart::Primary;
}

void TSingleInstance::Accept()
{
    // With four connections unfinished a fifth stays pending. It brings no new signal later, so
    // the closure in Serve calls this method again when a place is freed. A refused peer never
    // takes a place.
    while (unfinished_ < MaxUnfinished && server_) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (!socket)
            return;
        if (!PeerIsUs(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Serve(socket);
    }
}

void TSingleInstance::Serve(QLocalSocket* socket)
{
    // Shared with the read closure so that the parts of a message add up over several readyRead
    // signals.
    auto reader = std::make_shared<TInstanceMessageReader>();
    // The connection holds one of the places until its message is read, it
    // is dropped or it ends; then a waiting one is taken.
    ++unfinished_;
    // Several endings can follow one another for the same connection, such as a timeout, then
    // disconnected, then destroyed. The shared flag lets only the first lower the count.
    auto finished = std::make_shared<bool>(false);
    const auto finish = [this, finished] {
        if (*finished)
            return;
        *finished = true;
        --unfinished_;
        // Deferred to the event loop so that the next connection is not served from inside the
        // handler that is still ending this one.
        QTimer::singleShot(0, this, &TSingleInstance::Accept);
    };
    // A sender that never finishes its message is dropped.
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [socket, finish] {
        finish();
        socket->abort();
        socket->deleteLater();
    });
    timeout->start(10000);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::disconnected, this, finish);
    connect(socket, &QObject::destroyed, this, finish);
    const auto read = [this, socket, reader, timeout, finish] {
        switch (reader->Feed(socket->readAll())) {
        case TInstanceMessageReader::TState::Incomplete:
            return;
        case TInstanceMessageReader::TState::Invalid:
            timeout->stop();
            finish();
            socket->abort();
            socket->deleteLater();
            return;
        case TInstanceMessageReader::TState::Complete:
            timeout->stop();
            finish();
            socket->write(QByteArray(1, kInstanceAck));
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT requestReceived(reader->Paths());
            return;
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // What arrived while the connection waited is read now.
    if (socket->bytesAvailable() > 0)
        read();
}
