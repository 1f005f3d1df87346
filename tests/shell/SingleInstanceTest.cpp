/*
 * Checks how one start of the program passes its file paths to an instance already running, from
 * the message bytes up to real processes. The first test drives the encoder and reader alone. The
 * program tests run the built executable through TProgramFixture, which points XDG_RUNTIME_DIR of
 * both test and child at one temporary folder, so that the two sides meet at the same socket path.
 * The fixture must therefore exist before a TSingleInstance starts or SocketPath is asked for. The
 * last test holds both ends in this process and needs the event loop to run between its steps.
 */
#include "TestSupport.h"

#include "shell/InstanceMessage.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

TEST(InstanceMessage, RoundTripAndRefusals)
{
    // A space, a non-ASCII letter, a line break and a null string: none of them may act as a
    // separator. A null QString compares equal to an empty one, so the last entry may come back as
    // either.
    const QStringList paths{QStringLiteral("/a b/ü.pictx"), QStringLiteral("/x\ny.png"), QString()};
    const QByteArray message = EncodeInstanceMessage(paths);
    // Byte by byte: complete only at the end.
    TInstanceMessageReader slow;
    for (qsizetype i = 0; i < message.size(); ++i)
        EXPECT_EQ(slow.Feed(message.mid(i, 1)), i + 1 < message.size() ? TInstanceMessageReader::TState::Incomplete
                                                                         : TInstanceMessageReader::TState::Complete);
    EXPECT_EQ(slow.Paths(), paths);

    auto stateOf = [](const QByteArray& bytes) { return TInstanceMessageReader().Feed(bytes); };
    // Four bytes are enough for a refusal: the reader must not answer Incomplete and wait for a
    // length of 0x7fffffff.
    QByteArray huge("\x7f\xff\xff\xff", 4);
    EXPECT_EQ(stateOf(huge), TInstanceMessageReader::TState::Invalid);
    EXPECT_EQ(stateOf(message + "x"), TInstanceMessageReader::TState::Invalid);
    QByteArray lying = message;
    lying[11] = char(0x7f); // the first path claims more bytes than follow
    EXPECT_EQ(stateOf(lying), TInstanceMessageReader::TState::Invalid);
    // A path of 4000 characters goes through in the last test of this file, so the limit lies
    // between that and 5000.
    EXPECT_EQ(stateOf(EncodeInstanceMessage({QString(5000, QLatin1Char('a'))})),
              TInstanceMessageReader::TState::Invalid);
    // No paths at all is a valid message; Raise sends it to bring the running program forward.
    EXPECT_EQ(stateOf(EncodeInstanceMessage({})), TInstanceMessageReader::TState::Complete);
}

namespace {

QString ProgramPath()
{
#ifdef PICTOVA_PROGRAM
    return QStringLiteral(PICTOVA_PROGRAM);
#else
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/pictova"));
#endif
}

// A fresh configuration and runtime folder for each run of the program.
struct TProgramFixture {
    QTemporaryDir home;
    QString config = home.filePath(QStringLiteral("config"));
    QString runtime = home.filePath(QStringLiteral("runtime"));
    // Read by the member initializer, before the constructor body replaces the variable for the
    // whole test process.
    QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");

    TProgramFixture()
    {
        QDir().mkpath(config);
        QDir().mkpath(runtime);
        // The XDG rules ask for a runtime folder that its owner alone can access.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // This process finds the same socket as the program.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    ~TProgramFixture() { qputenv("XDG_RUNTIME_DIR", savedRuntime); }

    // Call before start(): QProcess takes the environment and the working folder when it launches
    // the child.
    void Prepare(QProcess& p, const QString& workingFolder = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A bus address that leads nowhere keeps the child away from the session bus of whoever
        // runs the tests.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
#ifdef PICTOVA_LSAN_SUPP
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" PICTOVA_LSAN_SUPP ":print_suppressions=0"));
#else
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
#endif
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
    }
    QString SettingsFile() const { return config + QStringLiteral("/com.mavrenlabs.pictova/Pictova.ini"); }

    // Waits until a started program listens; answers whether it acknowledged
    // a raise request.
    // The whole budget is shared by the connection and the answer: a
    // program that listens early may answer late on a loaded machine.
    static bool Raise(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QLocalSocket socket;
            socket.connectToServer(TSingleInstance::SocketPath());
            if (socket.waitForConnected(500)) {
                socket.write(EncodeInstanceMessage({}));
                socket.waitForBytesWritten(2000);
                // Once connected there is no second attempt: a timeout or a disconnect before the
                // answer gives false. The wait is at least 1 ms, so a budget used up by the
                // connection still allows one look for the byte.
                while (socket.bytesAvailable() < 1)
                    if (!socket.waitForReadyRead(std::max<qint64>(1, deadline.remainingTime())))
                        return false;
                return socket.read(1) == QByteArray(1, kInstanceAck);
            }
            QTest::qWait(100);
        }
        return false;
    }
};

} // namespace

TEST(SingleInstanceProgram, ASecondStartHandsItsFilesOverInOrderAndExitsZero)
{
    ASSERT_TRUE(QFile::exists(ProgramPath())) << qPrintable(ProgramPath());
    TProgramFixture f;
    TSingleInstance first;
    // This process takes the primary role first, so the program started below finds it listening.
    ASSERT_EQ(first.Start({}), TSingleInstance::TStart::Primary);
    QSignalSpy received(&first, &TSingleInstance::requestReceived);

    QProcess second;
    f.Prepare(second, f.home.path());
    second.start(ProgramPath(), {QStringLiteral("b.png"), QStringLiteral("/tmp/a.pictx"), QStringLiteral("sub/../c d.svg")});
    // The wait runs the event loop in which the primary serves the connection, so it comes before
    // waitForFinished, which blocks without running it.
    ASSERT_TRUE(received.wait(30000));
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Relative names are resolved against the working folder of the second start, and "sub/.." is
    // removed by text, as no such folder exists. The order is that of the command line, not
    // sorted.
    EXPECT_EQ(received[0][0].toStringList(),
              (QStringList{f.home.filePath(QStringLiteral("b.png")), QStringLiteral("/tmp/a.pictx"),
                           f.home.filePath(QStringLiteral("c d.svg"))}));
    EXPECT_FALSE(QFile::exists(f.SettingsFile())); // the second start wrote nothing
}

TEST(SingleInstanceProgram, StaleSocketPrivateFolderOversizedMessageAndSigterm)
{
    ASSERT_TRUE(QFile::exists(ProgramPath())) << qPrintable(ProgramPath());
    TProgramFixture f;
    // A socket file nobody listens on, in a folder others could enter.
    const QString folder = TSingleInstance::SocketFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    {
        // A plain socket, because bind creates the file and close leaves it behind, as after a
        // crash.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(TSingleInstance::SocketPath());
        // One byte less than the array: with the zeroed struct the path stays terminated.
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFile::exists(TSingleInstance::SocketPath()));

    QProcess program;
    f.Prepare(program);
    program.start(ProgramPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(TProgramFixture::Raise(30000)) << "the program did not take over the stale socket";

    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The folder was made 0755 above; the program must have narrowed it to its owner before
    // serving.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A message claiming 100 MB is dropped without an answer; the program
    // keeps serving.
    {
        QLocalSocket socket;
        socket.connectToServer(TSingleInstance::SocketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
        // The first four bytes, high byte first, are 0x06000000 = 100663296, the claimed size.
        socket.write(QByteArray("\x06\x00\x00\x00\x00\x00\x00\x00", 8));
        socket.waitForBytesWritten(2000);
        bool closed = false;
        // Up to 100 rounds of 100 ms. A byte in any round would be an answer to a refused message;
        // the loop ends early once the program closes the connection.
        for (int i = 0; i < 100 && !closed; ++i) {
            socket.waitForReadyRead(100);
            EXPECT_EQ(socket.bytesAvailable(), 0);
            closed = socket.state() == QLocalSocket::UnconnectedState;
        }
        EXPECT_TRUE(closed);
    }
    EXPECT_TRUE(TProgramFixture::Raise(5000));

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    // QProcess reports a death by an unhandled signal as CrashExit, so this shows that SIGTERM led
    // to an orderly end, which also wrote the settings read below.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    QFile settings(f.SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    // The configuration folder started empty, so these lines come from this run. [Windows] leads
    // because there is no [CAPTURE] section to put before it.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF[Windows]\nfrmMAIN="));
    EXPECT_TRUE(text.contains("\nToolsPanelWidth=205\n"));
}

// Unfinished messages are read a few at a time (each may hold 1 MiB for
// 10 s); the connections after them wait and are served once places free.
TEST(SingleInstance, UnfinishedConnectionsAreReadAFewAtATime)
{
    TProgramFixture f;
    TSingleInstance primary;
    ASSERT_EQ(primary.Start({}), TSingleInstance::TStart::Primary);
    QSignalSpy received(&primary, &TSingleInstance::requestReceived);
    const QByteArray message = EncodeInstanceMessage({QString(4000, QLatin1Char('a'))});
    const qsizetype half = message.size() / 2;
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    // Three times the limit, so two thirds of the senders have to wait. Connecting works before
    // the primary has accepted, since the system queues connections for a listening socket.
    for (int i = 0; i < 3 * TSingleInstance::MaxUnfinished; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(TSingleInstance::SocketPath());
        ASSERT_TRUE(socket->waitForConnected(5000)) << i;
        socket->write(message.left(half));
        senders.push_back(std::move(socket));
    }
    // Polls every 20 ms for up to 10 s; qWait also lets the primary accept and read, as both ends
    // share this thread.
    for (int waited = 0; waited < 10000 && primary.UnfinishedConnections() < TSingleInstance::MaxUnfinished; waited += 20)
        QTest::qWait(20);
    QTest::qWait(200); // a chance to take more than it may
    EXPECT_EQ(primary.UnfinishedConnections(), TSingleInstance::MaxUnfinished);

    // The waiting senders get their second half too, so their messages are whole by the time the
    // primary reads them.
    for (auto& socket : senders)
        socket->write(message.mid(half));
    for (int waited = 0; waited < 20000 && received.size() < int(senders.size()); waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(received.size(), int(senders.size()));
    EXPECT_EQ(primary.UnfinishedConnections(), 0);
}
