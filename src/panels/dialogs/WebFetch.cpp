/*
 * Fetches one address at a time and returns the outcome as a value, with the asynchronous network
 * calls hidden behind a local event loop. Get takes one turn per hop: it checks the address,
 * starts the request, waits until the reply finishes or is aborted, and then either returns or
 * carries the redirect target into the next turn. The flags timedOut and tooLarge record why a
 * reply was aborted and decide the error text.
 */
#include "panels/dialogs/WebFetch.h"

#include "panels/dialogs/WebFrameAddress.h"

#include "platform/ResourceStrings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

TWebFetch::TWebFetch() : network_(new QNetworkAccessManager) {}

TWebFetch::~TWebFetch() { delete network_; }

int& TWebFetch::TimeoutMs()
{
    static int timeout = 15000;
    return timeout;
}

TWebReply TWebFetch::Get(const QUrl& first, qint64 limit)
{
    TWebReply result;
    QUrl url = first;
    for (int hop = 0;; ++hop) {
        if (!IsWebAddress(url)) {
            result.error = ResStr("crWebOnlyHttp").arg(url.toDisplayString());
            return result;
        }
        QNetworkRequest request(url);
        // Redirects are followed here, so that each target is checked.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(TimeoutMs());
        QNetworkReply* reply = network_->get(request);
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        bool timedOut = false;
        bool tooLarge = false;
        QByteArray body;
        // The flag is set before abort(), which finishes the reply and so ends the loop.
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            // One byte beyond the limit is enough to tell: with a limit of 10 at most 11 bytes are
            // kept.
            body += reply->read(limit + 1 - body.size());
            if (body.size() > limit) {
                tooLarge = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            bool ok = false;
            // An announced length above the limit ends the request without waiting for the body.
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
            if (ok && length > limit) {
                tooLarge = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        deadline.start(TimeoutMs());
        // A reply that has already finished sends no further signal, so the loop would never quit.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        deadline.stop();
        if (!tooLarge && body.size() <= limit && reply->isOpen())
            body += reply->read(limit + 1 - body.size());
        if (body.size() > limit)
            tooLarge = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        const QNetworkReply::NetworkError error = reply->error();
        const QString errorText = reply->errorString();
        reply->deleteLater();
        // An abort for size also reports OperationCanceledError, hence the test of tooLarge.
        if (timedOut || ((error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) && !tooLarge)) {
            result.error = ResStr("crWebTimeout").arg(url.toDisplayString());
            return result;
        }
        if (tooLarge) {
            result.error = ResStr("crWebTooLarge").arg(url.toDisplayString());
            return result;
        }
        if (status >= 300 && status < 400 && target.isValid()) {
            // hop starts at 0, so five redirects are followed and a sixth is refused.
            if (hop >= kMaxRedirects) {
                result.error = ResStr("crWebTooManyRedirects").arg(first.toDisplayString());
                return result;
            }
            // A relative target is completed from the address that sent it.
            url = url.resolved(target);
            continue;
        }
        if (status == 0) {
            result.error = errorText;
            return result;
        }
        // Any status is a reply; the callers judge it.
        result.done = true;
        result.status = status;
        result.body = body;
        result.url = url;
        return result;
    }
}
