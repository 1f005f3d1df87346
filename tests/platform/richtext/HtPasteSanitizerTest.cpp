// Pasted markup keeps no script and fetches nothing: a local HTTP server
// counts every request while the pasted text is parsed, laid out, painted
// and written back.
#include "platform/richtext/HtPasteSanitizer.h"
#include "platform/richtext/HtmlEditor.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

TEST(HtPaste, HostileMarkupKeepsNoScriptAndFetchesNothing)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, so parallel runs do not collide.
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) << "the test server cannot start";
    int requests = 0;
    // One signal may stand for several waiting connections, so the loop takes them until none is
    // left.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            ++requests;
            s->close();
            s->deleteLater();
        }
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort());
    // Every %1 is filled by the single arg call, and the letter after it gives each place its own
    // address. In the style attribute, u\72l is a CSS escape for url, since hex 72 is the letter
    // r.
    const QString hostile = QStringLiteral(
        "<html><head><link rel=\"stylesheet\" href=\"%1.css\"><style>p{background:url(%1a)}</style></head><body>"
        "<p onclick=\"alert(1)\" style=\"color:red;background-image:url(%1b);background:u\\72l(%1c)\">safe "
        "<a href=\"javascript:alert(2)\">js</a> <a href=\"https://example.org/\">web</a> "
        "<a href=\"mailto:a@b.c\">mail</a></p><script>alert(3)</script><iframe src=\"%1d\"></iframe>"
        "<img src=\"%1e\"><picture><source srcset=\"%1f\"><img srcset=\"%1g 2x\"></picture>"
        "<video poster=\"%1h\" src=\"%1i\"></video><audio src=\"%1j\"></audio>"
        "<table background=\"%1k\"><tr><td background=\"%1l\">cell</td></tr></table>"
        "<svg><image href=\"%1m\"/></svg><object data=\"%1n\"></object>"
        "<form action=\"%1o\"><b>formtext</b></form><a href=\"#part\">part</a></body></html>").arg(url);

    THtmlEditor ed;
    ed.SetSize(400, 100);
    ed.SetHTML(QStringLiteral("<p>x</p>"));
    ed.CaretEnd();
    QMimeData data;
    data.setHtml(hostile);
    data.setText(QStringLiteral("plain"));
    ASSERT_TRUE(ed.PasteMimeData(&data));
    // Painting is part of the test because images and backgrounds may be loaded as late as the
    // moment they are drawn.
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        ed.DrawContent(p);
    }
    const QString stored = ed.HTML();
    // The stored markup is set again as an ordinary document, not pasted, so what was stored has
    // to be free of fetches by itself.
    THtmlEditor reopened;
    reopened.SetSize(400, 100);
    reopened.SetHTML(stored);
    reopened.Recalc();
    // The server reports connections through the event loop. Without this wait the count would be
    // 0 even if something had been requested.
    QTest::qWait(300);
    EXPECT_EQ(requests, 0);
    // The server's address is in the list as well, so a kept link is found even where its url( is
    // still written with the escape.
    for (const char* gone : {"script", "onclick", "javascript", "iframe", "<img", "srcset", "url(", "127.0.0.1",
                             "<link", "<style", "<video", "<audio", "background=", "<object", "<image", "<form"})
        EXPECT_FALSE(stored.contains(QLatin1String(gone), Qt::CaseInsensitive)) << gone << "\n"
                                                                                << stored.toStdString();
    // Cleaning must be selective: color:red shares a style attribute with the dropped backgrounds,
    // and the bold text outlives the form around it.
    for (const char* kept : {"color:red", "href=\"https://example.org/\"", "href=\"mailto:a@b.c\"", "safe", "cell",
                             "<b>formtext</b>", "href=\"#part\""})
        EXPECT_TRUE(stored.contains(QLatin1String(kept))) << kept << "\n" << stored.toStdString();
}

TEST(HtPaste, HtmlComesFirstAndOversizedPayloadsAreRefused)
{
    THtmlEditor ed;
    ed.SetSize(400, 100);
    ed.SetHTML(QStringLiteral("<p>x</p>"));
    ed.CaretEnd();
    QMimeData both;
    both.setHtml(QStringLiteral("<b>bold</b>"));
    both.setText(QStringLiteral("plain"));
    EXPECT_TRUE(ed.PasteMimeData(&both));
    // Had the plain text been taken, the paragraph would read "xplain". Inline markup joins the
    // paragraph at the caret instead of opening a new one.
    EXPECT_EQ(ed.Doc()->BodyHTML(), QStringLiteral("<p>x<b>bold</b></p>"));
    QMimeData big;
    // The letters alone reach the limit, and the tags around them take the payload past it.
    big.setHtml(QStringLiteral("<p>") + QString(int(THtmlEditor::kMaxPasteBytes), u'a') + QStringLiteral("</p>"));
    EXPECT_FALSE(ed.PasteMimeData(&big));
    // A refused paste leaves the document as the earlier paste made it.
    EXPECT_EQ(ed.Doc()->BodyHTML(), QStringLiteral("<p>x<b>bold</b></p>"));
}
