// The one table of the side panels: each kind of panel and the routine that
// makes it. A new panel adds its line here (and nothing elsewhere in the
// host).
#include "panels/kit/FormatPanel.h"
#include "panels/picture/PictureFormatPanel.h"
#include "panels/slide/SlideFormatPanel.h"

#include "panels/animation/AnimationPanel.h"

const std::vector<TPanelKindEntry>& PanelKinds()
{
    static const std::vector<TPanelKindEntry> kinds = {
        {TFormatPaneKind::Animation, MakeAnimationPanel},
        {TFormatPaneKind::Slide, MakeSlideFormatPanel},
        {TFormatPaneKind::Picture, MakePictureFormatPanel},
    };
    return kinds;
}
