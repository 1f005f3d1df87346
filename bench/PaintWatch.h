#pragma once
// Waits for the next paint of a widget, up to a limit: the benchmarks that
// time work up to what the user sees.
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>

class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget* widget, int limitMs = 10000) : widget_(widget), limitMs_(limitMs)
    {
        widget_->installEventFilter(this);
    }
    ~TPaintWatch() override { widget_->removeEventFilter(this); }
    void Wait()
    {
        if (painted_)
            return;
        QTimer::singleShot(limitMs_, &loop_, &QEventLoop::quit);
        loop_.exec();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    QWidget* widget_;
    int limitMs_;
    QEventLoop loop_;
    bool painted_ = false;
};
