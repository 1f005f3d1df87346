#pragma once
// What the C++ tests need to check written files in headless chromium and
// with xmllint: running a node driver of this folder, a static http server
// on 127.0.0.1 (Python's http.server), and xmllint. Header only; include it as
// "../browser/BrowserHarness.h" from a test folder. The folder is found
// through PICTOVA_BROWSER_DIR or, for the files tests, next to their
// fixtures (PICTOVA_FILES_FIXTURES/../../browser).
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace BrowserHarness {

inline QString BrowserDir()
{
#if defined(PICTOVA_BROWSER_DIR)
    return QDir::cleanPath(QStringLiteral(PICTOVA_BROWSER_DIR));
#elif defined(PICTOVA_FILES_FIXTURES)
    return QDir::cleanPath(QStringLiteral(PICTOVA_FILES_FIXTURES "/../../browser"));
#else
#error "Define PICTOVA_BROWSER_DIR for the test program"
#endif
}

// Runs "node <BrowserDir>/<Script> <Arguments...>" and reads the JSON line
// it prints ({"results": ..., "report": ...}). False, with Error set to the
// driver's error output, when node or the browser failed or printed no JSON.
inline bool RunNodeDriver(const QString& script, const QStringList& arguments, QJsonObject& output, QString& error,
                          int timeoutMs = 120000)
{
    QProcess node;
    node.setWorkingDirectory(BrowserDir());
    node.start(QStringLiteral("node"), QStringList{QDir(BrowserDir()).filePath(script)} + arguments);
    if (!node.waitForStarted(10000)) {
        error = QStringLiteral("node did not start: ") + node.errorString();
        return false;
    }
    if (!node.waitForFinished(timeoutMs)) {
        node.kill();
        node.waitForFinished();
        error = QStringLiteral("node did not finish in time\n") + QString::fromUtf8(node.readAllStandardError());
        return false;
    }
    const QByteArray out = node.readAllStandardOutput();
    const QString err = QString::fromUtf8(node.readAllStandardError());
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        error = QStringLiteral("node failed (%1): %2").arg(node.exitCode()).arg(err);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(out.trimmed(), &parseError);
    if (!doc.isObject()) {
        error = QStringLiteral("no JSON from the driver: %1\n%2").arg(QString::fromUtf8(out), err);
        return false;
    }
    output = doc.object();
    return true;
}

// xmllint --noout over the file: True when it is well-formed XML; Error
// holds xmllint's messages otherwise.
inline bool XmlLint(const QString& file, QString& error)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    if (!lint.waitForStarted(10000) || !lint.waitForFinished(60000)) {
        error = QStringLiteral("xmllint did not run: ") + lint.errorString();
        return false;
    }
    error = QString::fromUtf8(lint.readAllStandardError());
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

// A static http server over Folder on 127.0.0.1 and a free port
// (Python's http.server), stopped when the object goes. Port() is 0 when
// it did not start; Error() tells why.
class THttpServer {
public:
    explicit THttpServer(const QString& folder)
    {
        // Python's http.server without request logging (nothing fills a
        // pipe nobody reads); it prints the port it was given.
        static const QString server = QStringLiteral(
            "import functools, http.server, sys\n"
            "class Quiet(http.server.SimpleHTTPRequestHandler):\n"
            "    def log_message(self, *args): pass\n"
            "s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=sys.argv[1]))\n"
            "print(s.server_address[1], flush=True)\n"
            "s.serve_forever()\n");
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("python3"), {QStringLiteral("-c"), server, folder});
        if (!process_.waitForStarted(10000)) {
            error_ = process_.errorString();
            return;
        }
        QElapsedTimer timer;
        timer.start();
        QByteArray seen;
        while (timer.elapsed() < 10000 && process_.state() == QProcess::Running && !seen.contains('\n')) {
            process_.waitForReadyRead(200);
            seen += process_.readAllStandardOutput();
        }
        port_ = seen.trimmed().toInt();
        if (port_ <= 0) {
            port_ = 0;
            error_ = QStringLiteral("the http server did not start: ") + QString::fromUtf8(seen);
        }
    }
    ~THttpServer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished();
            }
        }
    }
    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    int Port() const { return port_; }
    QString Error() const { return error_; }
    QString Url(const QString& path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(path);
    }

private:
    QProcess process_;
    int port_ = 0;
    QString error_;
};

} // namespace BrowserHarness
