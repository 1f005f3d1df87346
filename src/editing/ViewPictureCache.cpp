// The view's picture cache: made with the view, ended with it, drawn
// transformed while the zoom or rotation moves and made again once it
// settles.
#include "editing/View.h"

#include "editing/ViewArea.h"
#include "platform/PictureCache.h"

void TfrmVIEW::CreatePictureCache()
{
    pictureCache_ = std::make_unique<TPictureCache>();
    pictureSettleTimer_.setSingleShot(true);
    QObject::connect(&pictureSettleTimer_, &QTimer::timeout, this, [this] { SettlePictures(0); });
}

void TfrmVIEW::SettlePictures(int settleMs)
{
    if (destroying_ || !pictureCache_)
        return;
    if (settleMs != 0) {
        pictureCache_->SetInterim(true);
        if (settleMs > 0)
            pictureSettleTimer_.start(settleMs);
        return;
    }
    pictureSettleTimer_.stop();
    if (!pictureCache_->Interim())
        return;
    pictureCache_->SetInterim(false);
    if (area_)
        area_->RequestRepaint();
}
