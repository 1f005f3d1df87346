#pragma once
// An embedded web page or video of the exported page (YouTube, Vimeo, a
// presentation of the sibling product or any address), shown in the
// document as its poster picture cropped to the frame's proportions, with a
// play button in the centre when its HTML classes ask for one. The link
// address (Href) is the embedded address.
#include "model/KRVCustomImage.h"

class TKRVWebFrame : public TKRVCustomImage {
public:
    enum class TContentType { Youtube, Vimeo, Zentro, Custom };

    // The play button's two outlines, in a 1024 x 721 box.
    static const char* const PlayButtonBodyPath;
    static const char* const PlayButtonTrianglePath;
    static constexpr TAlphaColor PlayButtonRed = 0xFFE52D27;

    explicit TKRVWebFrame(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVWebFrame"); }

    // From the address (letter case ignored) and then the HTML classes
    // (letter case kept), each later match overriding: a YouTube address or
    // the class "youtube", a Vimeo address or "vimeo", and "zentrofile".
    TContentType GetContentType() const;
    // (0, 0, S, S x 721 / 1024) with S = Min(Width / 2, Max(Width / 6,
    // Height / 6, 50)) when the HTML classes hold "playbutton"; empty
    // otherwise. The caller centres it.
    QRectF GetPlaybuttonRect() const;

    // The crop rectangle follows the size: the largest centred part of the
    // poster with the frame's proportions. It is kept, never applied.
    bool DoSetSize(float newWidth, float newHeight) override;
    bool GetSizeProportional() const override { return false; }
    void DrawObject(TCanvas& canvas) override;
    // A web frame's bitmap is never cropped or clipped.
    void UpdateCliprect(bool) override {}
    bool LoadDecoded(const TDecodedData& decoded) override;

private:
    void UpdatePosterCrop(float width, float height);
    void DrawPlayButton(TCanvas& canvas);
};
