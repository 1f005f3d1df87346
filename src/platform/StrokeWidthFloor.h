#pragma once
// The thinnest stroke TCanvas draws, in pixels of the painter's device, for
// the lifetime of a TStrokeWidthFloor on this thread: a picture that is
// shown much smaller than it is painted (a gallery preview) widens thinner
// strokes to it, so that none vanishes where it is shown. Floors nest; none
// (0) draws strokes as they are.
class TStrokeWidthFloor {
public:
    explicit TStrokeWidthFloor(double devicePixels);
    ~TStrokeWidthFloor();
    TStrokeWidthFloor(const TStrokeWidthFloor&) = delete;
    TStrokeWidthFloor& operator=(const TStrokeWidthFloor&) = delete;

    static double Current();

private:
    double previous_;
};
