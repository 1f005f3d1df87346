#pragma once
// A sound placed on a slide, drawn as a round player button. The sound file
// is embedded as data (registered with the canvas like a picture) and never
// decoded here: duration and playing position are set by others, and the
// playing flag switches the button between its idle and its playing look.
#include "model/KRVCustomShape.h"

#include <QByteArray>

class QIODevice;

class TKRVAudio : public TKRVCustomShape {
public:
    explicit TKRVAudio(TComponent* owner = nullptr);
    ~TKRVAudio() override;
    QString ClassName() const override { return QStringLiteral("TKRVAudio"); }

    // The embedded sound file (empty when none is loaded).
    const QByteArray& Source() const { return source_; }
    // File name without folder; the data is registered under it.
    QString SourceName() const { return sourceName_; }
    void SetSourceName(const QString& v) { sourceName_ = v; }
    // Seconds; 0 while unknown.
    float Duration() const { return duration_; }
    void SetDuration(float value);
    // Seconds; shown while playing, clamped to [0, Duration] for drawing.
    float CurrentPosition() const { return currentPosition_; }
    void SetCurrentPosition(float value);
    bool Playing() const { return playing_; }
    void SetPlaying(bool value);
    // The button also shows in preview pictures.
    bool ShowControls() const { return showControls_; }
    void SetShowControls(bool v) { showControls_ = v; }
    // Player settings, stored only.
    bool PauseSounds() const { return pauseSounds_; }
    void SetPauseSounds(bool v) { pauseSounds_ = v; }
    int32_t Ducking() const { return ducking_; }
    void SetDucking(int32_t v) { ducking_ = v; }

    // Embeds the file; answers False, changing nothing, when it is missing
    // or cannot be read.
    bool LoadFromFile(const QString& fileName);
    // Embeds the whole stream (from its beginning) or the bytes under the
    // file-name part of fileName and resets the duration to 0.
    void LoadFromStream(QIODevice& stream, const QString& fileName);
    void LoadFromData(const QByteArray& data, const QString& fileName);

    // The button's label: "Error" without a duration, else the duration
    // (idle) or the position (playing) as minutes within the hour and two
    // digits of seconds, followed by "s" ("1:05s").
    QString TimeLabel() const;
    // The progress arc drawn while playing, in degrees; False (and no arc)
    // without a positive duration.
    bool ProgressArc(float& startAngle, float& sweepAngle) const;

    bool DoSetSize(float newWidth, float newHeight) override;
    bool PointInObjectLocal(float x, float y) const override;
    float GetMinWidth() const override;
    float GetMinHeight() const override;
    bool GetSizeProportional() const override { return true; }
    void DrawObject(TCanvas& canvas) override;

private:
    float ClampedPosition() const;

    QByteArray source_;
    QString sourceName_;
    float duration_ = 0;
    float currentPosition_ = 0;
    bool playing_ = false;
    bool showControls_ = false;
    bool pauseSounds_ = false;
    int32_t ducking_ = 0;
};
