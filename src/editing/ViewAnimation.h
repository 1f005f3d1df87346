#pragma once
// One animated float property of the view (a zoom, a position axis, the
// rotation): eased in and out along a sine, started from the current value.
#include <QVariantAnimation>
#include <functional>

class TViewAnimation : public QObject {
    Q_OBJECT
public:
    TViewAnimation(std::function<float()> getter, std::function<void(float)> setter, QObject* parent = nullptr);
    // Runs from the current value to stopValue in duration seconds after delay seconds.
    // Stop jumps to the end value and reports the finish.
    void Start(float stopValue, float duration, float delay = 0);
    void Stop();
    bool Enabled() const { return enabled_; }

    std::function<void(TViewAnimation*)> OnProcess;
    std::function<void(TViewAnimation*)> OnFinish;

private:
    void Begin();

    std::function<float()> getter_;
    std::function<void(float)> setter_;
    QVariantAnimation animation_;
    float stopValue_ = 0;
    bool enabled_ = false;
    int delayTimer_ = 0;
    void timerEvent(QTimerEvent* e) override;
};
