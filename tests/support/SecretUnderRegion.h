#pragma once
// A screenshot with a secret under a blur region, for the tests of every
// output that leaves the program: the secret is a one-pixel checker of pure
// magenta and pure green that nothing else in the document holds, so any
// blur or pixelation turns it grey and any picture that still shows it
// holds the clear pixels. Helpers find the pictures of an output (data URIs
// in a text, the entries of a container) and count the secret's pixels.
#include "files/ZipReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace SecretTest {

// Where the secret lies in the screenshot's pixels.
inline QRect SecretRect() { return QRect(150, 110, 100, 80); }

// A 400 x 300 screenshot: a soft gradient with the checker in SecretRect.
inline QImage SecretScreenshot()
{
    QImage image(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(60 + x / 4, 90 + y / 5, 140));
    const QRect s = SecretRect();
    for (int y = s.top(); y <= s.bottom(); ++y)
        for (int x = s.left(); x <= s.right(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 255) : qRgb(0, 255, 0));
    return image;
}

inline QByteArray Encoded(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// The pixels that show the secret in clear: close to pure magenta or pure
// green, and opaque.
inline int SecretPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            if (qAlpha(row[x]) < 200)
                continue;
            if ((r > 225 && g < 30 && b > 225) || (r < 30 && g > 225 && b < 30))
                ++found;
        }
    }
    return found;
}

// Every picture held in a text as a base64 data URI.
inline std::vector<QImage> DataUriPictures(const QByteArray& text)
{
    std::vector<QImage> pictures;
    static const QRegularExpression uri(QStringLiteral("data:image/[a-z+]+;base64,([A-Za-z0-9+/=]+)"));
    auto it = uri.globalMatch(QString::fromLatin1(text));
    while (it.hasNext())
        pictures.push_back(QImage::fromData(QByteArray::fromBase64(it.next().captured(1).toLatin1())));
    return pictures;
}

// Every picture entry of a document container.
inline std::vector<QImage> ContainerPictures(const QByteArray& container)
{
    std::vector<QImage> pictures;
    TZipReader zip;
    if (!zip.Open(container))
        return pictures;
    for (const QString& name : zip.EntryNames()) {
        QImage image = QImage::fromData(zip.Extract(name).Data);
        if (!image.isNull())
            pictures.push_back(image);
    }
    return pictures;
}

// The sum of SecretPixels over the pictures, and how many pictures there are.
struct TSecretCount {
    int Pictures = 0;
    int Pixels = 0;
};
inline TSecretCount CountSecret(const std::vector<QImage>& pictures)
{
    TSecretCount count;
    for (const QImage& p : pictures) {
        if (p.isNull())
            continue;
        ++count.Pictures;
        count.Pixels += SecretPixels(p);
    }
    return count;
}

// A document of one slide, at least 800 x 600: the screenshot as a picture
// at (50, 50) at its own size, and a blur region over `covered` (in the
// screenshot's pixels), by default the secret with a margin of 30 pixels.
class TSecretDocument {
public:
    // Where the screenshot lies on the slide.
    static QPointF ShotPosition() { return QPointF(50, 50); }

    explicit TSecretDocument(const QImage& shot = SecretScreenshot(),
                             const QRectF& covered = QRectF(SecretRect()).adjusted(-30, -30, 30, 30))
    {
        const QSizeF size(std::max(800.0, shot.width() + 100.0), std::max(600.0, shot.height() + 100.0));
        canvas.SetSize(size.width(), size.height());
        slide = new TKRVFrame(&canvas);
        slide->SetParent(&canvas);
        slide->SetName(QStringLiteral("Slide1"));
        slide->SetBoundsRect(QRectF(QPointF(0, 0), size));
        slide->SetIsFrame(true);
        canvas.AddFrame(slide);
        picture = new TKRVImage(&canvas);
        picture->SetParent(slide);
        picture->SetName(QStringLiteral("Screenshot"));
        picture->LoadFromData(Encoded(shot, "PNG"), QStringLiteral("screenshot.png"));
        picture->SetBoundsRect(QRectF(ShotPosition(), QSizeF(shot.size())));
        region = new TKRVShape(&canvas);
        region->SetParent(slide);
        region->SetName(QStringLiteral("Region"));
        region->SetBoundsRect(covered.translated(ShotPosition()));
        region->Stroke().SetKind(TBrushKind::None);
        region->SetFillType(TFillType::EffectBlur);
        region->SetFillEffectSize(20);
    }

    TKRVCanvas canvas;
    TKRVFrame* slide = nullptr;
    TKRVImage* picture = nullptr;
    TKRVShape* region = nullptr;
};

// A shape on the slide at the picture's place, filled with the screenshot,
// as the first object of the slide (below the region).
inline TKRVShape* AddPictureFill(TSecretDocument& d)
{
    auto* filled = new TKRVShape(&d.canvas);
    filled->SetParent(d.slide);
    filled->SetName(QStringLiteral("Filled"));
    filled->SetBoundsRect(QRectF(50, 50, 400, 300));
    filled->Stroke().SetKind(TBrushKind::None);
    filled->SetFillType(TFillType::Bitmap);
    filled->LoadFillBitmapFromData(Encoded(SecretScreenshot(), "PNG"), QStringLiteral("fill.png"));
    filled->SetIndex(0);
    return filled;
}

// The screenshot, as a picture or a picture fill, on either side of the
// region in paint order; the region covers the secret and reaches beyond
// the screenshot's right edge, so that what lies above it lies partly over
// it. A region treats only what is drawn before it: the screenshot comes
// out clear when it is drawn after the region, treated when before.
struct TPaintOrderCase {
    const char* name;
    bool above;
    std::function<void(TSecretDocument&)> arrange;
};

inline std::vector<TPaintOrderCase> PaintOrderCases()
{
    auto beyondThePicture = [](TSecretDocument& d) {
        d.region->SetBoundsRect(d.region->BoundsRect().adjusted(0, 0, 200, 0));
    };
    // The screenshot as a fill alone: no picture object is left.
    auto fillOnly = [](TSecretDocument& d) {
        delete d.picture;
        d.picture = nullptr;
        return AddPictureFill(d);
    };
    return {
        {"picture below the region", false, beyondThePicture},
        {"picture above the region", true,
         [=](TSecretDocument& d) {
             beyondThePicture(d);
             d.picture->BringToFront();
         }},
        {"picture fill below the region", false,
         [=](TSecretDocument& d) {
             beyondThePicture(d);
             fillOnly(d);
         }},
        {"picture fill above the region", true,
         [=](TSecretDocument& d) {
             beyondThePicture(d);
             fillOnly(d)->BringToFront();
         }},
    };
}

// Whether an output's pictures show the screenshot as the case paints it:
// written at its own size, and there with the whole secret in clear when
// it lies above the region; with no clear pixel of the secret anywhere
// when it lies below.
inline testing::AssertionResult ShowsAsPainted(const TPaintOrderCase& c, const std::vector<QImage>& pictures)
{
    const int whole = SecretRect().width() * SecretRect().height();
    std::vector<int> atOwnSize;
    int anywhere = 0;
    for (const QImage& p : pictures) {
        const int secret = p.isNull() ? 0 : SecretPixels(p);
        anywhere += secret;
        if (p.size() == SecretScreenshot().size())
            atOwnSize.push_back(secret);
    }
    auto failure = [&] {
        auto result = testing::AssertionFailure() << c.name << ": clear secret pixels of the screenshot-sized pictures:";
        for (int n : atOwnSize)
            result << " " << n;
        return result << " of " << whole << "; in all " << pictures.size() << " pictures " << anywhere;
    };
    if (atOwnSize.empty())
        return failure();
    if (c.above ? std::any_of(atOwnSize.begin(), atOwnSize.end(), [&](int n) { return n != whole; }) : anywhere != 0)
        return failure();
    return testing::AssertionSuccess();
}

} // namespace SecretTest
