/*
 * Drives one float through a getter and a setter with a QVariantAnimation. Start stores the target
 * and either waits on a timer or goes straight to Begin, which reads the current value only then,
 * so a delayed run starts from wherever the value is when the delay ends. enabled_ covers both the
 * delay and the run, and the handlers do nothing without it.
 */
#include "editing/ViewAnimation.h"

#include <QTimerEvent>
#include <algorithm>

TViewAnimation::TViewAnimation(std::function<float()> getter, std::function<void(float)> setter, QObject* parent)
    : QObject(parent), getter_(std::move(getter)), setter_(std::move(setter))
{
    animation_.setEasingCurve(QEasingCurve::InOutSine);
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Setting the start and end values can emit valueChanged on a stopped animation; such a
        // value must not reach the setter.
        if (!enabled_ || animation_.state() != QAbstractAnimation::Running)
            return;
        setter_(v.toFloat());
        if (OnProcess)
            OnProcess(this);
    });
    QObject::connect(&animation_, &QVariantAnimation::finished, this, [this] {
        if (!enabled_)
            return;
        setter_(stopValue_);
        // Cleared before OnFinish, so the handler sees Enabled() as false and may call Start
        // again.
        enabled_ = false;
        if (OnFinish)
            OnFinish(this);
    });
}

void TViewAnimation::Start(float stopValue, float duration, float delay)
{
    if (delayTimer_) {
        killTimer(delayTimer_);
        delayTimer_ = 0;
    }
    animation_.stop();
    stopValue_ = stopValue;
    enabled_ = true;
    // Seconds become milliseconds, 0.25 giving 250; the floor of 1 keeps a zero or negative
    // duration valid.
    animation_.setDuration(std::max(1, int(duration * 1000)));
    if (delay > 0)
        delayTimer_ = startTimer(int(delay * 1000));
    else
        Begin();
}

void TViewAnimation::Begin()
{
    animation_.setStartValue(getter_());
    animation_.setEndValue(stopValue_);
    animation_.start();
}

void TViewAnimation::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != delayTimer_)
        return;
    killTimer(delayTimer_);
    delayTimer_ = 0;
    if (enabled_)
        Begin();
}

// A running animation stops at its end value and reports that it finished.
void TViewAnimation::Stop()
{
    if (delayTimer_) {
        killTimer(delayTimer_);
        delayTimer_ = 0;
    }
    if (!enabled_)
        return;
    enabled_ = false;
    animation_.stop();
    // Qt emits no finished signal for an animation stopped early, so the end value and OnFinish
    // are delivered here.
    setter_(stopValue_);
    if (OnFinish)
        OnFinish(this);
}
