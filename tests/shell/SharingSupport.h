#pragma once
// A small document with step callouts for the share tests, and running the
// independent tools that check what sharing writes.
#include "shell/DocumentSlides.h"

#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVStepCallout.h"
#include "model/KRVText.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A canvas of 200 x 100 with one slide of that size.
struct TShareCanvas {
    TKRVCanvas canvas;
    TKRVFrame* slide = nullptr;

    TShareCanvas()
    {
        canvas.SetSize(200, 100);
        slide = AddSlide(canvas, -1, 0, 0, 200, 100);
    }
    // A step callout showing Text, filled with Fill; its description is a
    // text box inside it, or (linkTitle) the callout's link title.
    TKRVStepCallout* Step(const QString& text, uint32_t fill, const QString& description, bool linkTitle = false)
    {
        auto* step = new TKRVStepCallout(&canvas);
        step->SetParent(slide);
        step->SetSize(40, 40);
        step->SetHTML(step->DefaultHTML(text.toHtmlEscaped()));
        step->SetFillColor(fill);
        if (linkTitle) {
            step->SetHrefTitle(description);
        } else if (!description.isEmpty()) {
            auto* box = new TKRVText(&canvas);
            box->SetParent(step);
            box->SetHTML(box->DefaultHTML(description.toHtmlEscaped()));
        }
        return step;
    }
};

struct TToolRun {
    bool started = false;
    int exitCode = -1;
    QString output; // standard output and error together
};

// Runs a program to its end (at most timeoutMs); a program that cannot start
// answers started false.
inline TToolRun RunShareTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
                             const QString& folder = QString())
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    TToolRun run;
    run.started = p.waitForStarted(10000);
    if (!run.started)
        return run;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    run.output = QString::fromUtf8(p.readAll());
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

// Debian's own Python, which has html5lib (a Python of the user's may not).
inline QString SystemPython() { return QStringLiteral("/usr/bin/python3"); }
