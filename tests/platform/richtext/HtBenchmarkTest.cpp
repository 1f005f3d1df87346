// Load and lay out 300 text objects of one paragraph each and report the
// median of several runs. A benchmark, not a test: run it with
// --gtest_also_run_disabled_tests --gtest_filter='*HtBenchmark*'.
#include "platform/richtext/HtPanel.h"

#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

TEST(HtBenchmark, DISABLED_LoadAndLayOut300Paragraphs)
{
    const QString css = QStringLiteral("body {\r\n  font-family: Arial,sans-serif;\r\n  font-size: 36px;\r\n  margin: 0;\r\n"
                                       "  padding: 0;\r\n}\r\n");
    std::vector<qint64> runs;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 300; ++i) {
            THtPanel panel;
            panel.SetStyles(css);
            panel.SetAutoHeight(true);
            panel.SetWidth(320);
            panel.SetHTML(QStringLiteral("<body><p style=\"text-align:center\">Text object %1 with a <b>bold</b> "
                                         "word and enough words to wrap over a few lines.</p></body>")
                              .arg(i));
        }
        runs.push_back(timer.elapsed());
    }
    std::sort(runs.begin(), runs.end());
    std::cout << "300 paragraphs loaded and laid out: median " << runs[runs.size() / 2] << " ms" << std::endl;
}
