/*
 * Starts a screenshot either through a configured command or through the desktop portal over
 * D-Bus. Start chooses between them: a command that is not blank is the only thing tried, and the
 * portal serves when there is none. The portal's picture arrives later as a Response signal on a
 * request object, whose path requestPath_ holds from StartPortal until OnResponse drops the
 * subscription. A command runs detached and reports nothing back, so pictureTaken and finished
 * come from the portal alone.
 */
#include "shell/ScreenshotTool.h"

#include "shell/Userdata.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
} // namespace

TScreenshotTool::TScreenshotTool(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

QString TScreenshotTool::NoToolMessage()
{
    // The translation context is TfrmMAIN, not this class, so translated texts must be filed under
    // that name.
    return QCoreApplication::translate(
               "TfrmMAIN",
               "No screenshot tool could be started: the desktop offers no screenshot portal. Name the command of a "
               "screenshot tool as \"ScreenshotCommand\" in the [UI] section of %1.")
        .arg(TUserdata::GetConfigFile());
}

bool TScreenshotTool::Start(const QString& command)
{
    if (!command.trimmed().isEmpty()) {
        // Quotes group words, as in: tool -o "my file" gives the program tool and the arguments -o
        // and my file. Shell features such as pipes or variables do not work here.
        QStringList arguments = QProcess::splitCommand(command);
        const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
        if (!program.isEmpty() && QProcess::startDetached(program, arguments))
            return true;
        // There is no fallback to the portal: the user named a tool and is told that this one did
        // not start.
        Q_EMIT failed(QCoreApplication::translate("TfrmMAIN", "The screenshot tool \"%1\" could not be started "
                                                              "(the setting \"ScreenshotCommand\").")
                          .arg(program));
        return false;
    }
    if (StartPortal())
        return true;
    Q_EMIT failed(NoToolMessage());
    return false;
}

bool TScreenshotTool::StartPortal()
{
    if (!bus_.isConnected())
        return false;
    // The request object's path is known before the call, so its answer
    // cannot arrive before we listen for it.
    const QString token = QStringLiteral("pictova%1").arg(QRandomGenerator::global()->generate());
    // The portal builds the path from the caller's unique bus name without its colon and with dots
    // as underscores: ":1.42" becomes "1_42", giving ".../request/1_42/" plus the token.
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    requestPath_ = kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus_.connect(kPortalService, requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    // Must be the same token as in requestPath_, or the portal's answer comes on a path nobody
    // listens to.
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), true);
    // The order is fixed by the portal's method: the parent window's identifier, then the options
    // map.
    call << QString() << options;
    // Waits at most 5 seconds for the request to be accepted, not for the user to take the
    // picture.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
    // An error or a timeout lands here; the early subscription is taken back before Start reports
    // the failure.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus_.disconnect(kPortalService, requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                        SLOT(OnResponse(uint, QVariantMap)));
        return false;
    }
    // Older portals answer another request path: listen there as well.
    const auto answered = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!answered.isEmpty() && answered != requestPath_) {
        // The old subscription goes before requestPath_ changes, because disconnecting needs the
        // path it was made with.
        bus_.disconnect(kPortalService, requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                        SLOT(OnResponse(uint, QVariantMap)));
        requestPath_ = answered;
        bus_.connect(kPortalService, requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(OnResponse(uint, QVariantMap)));
    }
    return true;
}

void TScreenshotTool::OnResponse(uint response, const QVariantMap& results)
{
    // A request answers once, so the subscription ends with its first Response.
    bus_.disconnect(kPortalService, requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
    // 0 means success; a cancelled or failed request has another code and goes straight to
    // finished().
    if (response == 0) {
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (uri.isLocalFile())
            Q_EMIT pictureTaken(uri.toLocalFile());
    }
    Q_EMIT finished();
}
