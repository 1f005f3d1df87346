/*
 * Converts between picture sizes, ratios and menu captions without keeping any state apart from
 * one constant table. A size is turned into an aspect tag or a ratio in thousandths, and the other
 * functions turn such a tag or ratio back into a missing side. SizeCaption and ParseSizeCaption
 * are a pair: the tab and the "x" that one writes are what the other looks for.
 */
#include "panels/slide/SlideSizes.h"

#include "platform/Types.h"

TAspectTag AspectTagOf(double width, double height)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is turned
    // away too.
    if (!(width > 0) || !(height > 0))
        return AspectCustom;
    // Rounding lets near ratios match: 1920 x 1080 gives 177.8 and 1200 x 674 gives 178.04, and
    // both become 178.
    switch (RoundEven(width / height * 100)) {
    case 178:
        return Aspect169;
    case 133:
        return Aspect43;
    case 150:
        return Aspect32;
    default:
        return AspectCustom;
    }
}

int LockedRatioOf(double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return 0;
    // 1920 x 1080 gives 1778. A very narrow size such as 1 x 3000 rounds to 0, which the locked
    // functions take as no ratio.
    return RoundEven(width / height * 1000);
}

int HeightForAspect(int tag, int width, int height)
{
    switch (tag) {
    case Aspect32:
        return RoundEven(width / 3.0 * 2);
    case Aspect43:
        return RoundEven(width / 4.0 * 3);
    case Aspect169:
        // A width of 1000 gives 562.5, which rounds to the even 562.
        return RoundEven(width / 16.0 * 9);
    default:
        return height;
    }
}

int LockedHeight(int width, int ratio, int height)
{
    // With ratio 1778 a width of 1920 gives 1079.9, so 1080; the positive check also prevents a
    // division by zero.
    return ratio > 0 ? RoundEven(width / (ratio / 1000.0)) : height;
}

int LockedWidth(int height, int ratio, int width)
{
    return ratio > 0 ? RoundEven(ratio / 1000.0 * height) : width;
}

const std::vector<TCommonSizeGroup>& CommonSizeGroups()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    // Caption names recur with different sizes, so a caption alone does not identify an entry.
    static const std::vector<TCommonSizeGroup> groups = {
        {"crSizeGroupInstagram", "instagram",
         {{"crSizePostSquare", 1080, 1080},
          {"crSizePostPortrait", 1080, 1350},
          {"crSizePostLandscape", 1080, 566},
          {"crSizeStoryImage", 1080, 1920},
          {"crSizeReelsCover", 1080, 1920}}},
        {"crSizeGroupPinterest", "pinterest",
         {{"crSizePhotoSquare", 1080, 1080},
          {"crSizePhotoPortrait", 1000, 1500},
          {"crSizePhotoLong", 1000, 2100},
          {"crSizeBannerSize", 1920, 480},
          {"crSizeProfileCover", 800, 450}}},
        {"crSizeGroupTikTok", "tiktok", {{"crSizeGeneralImage", 1080, 1920}, {"crSizeStoryImage", 1080, 1920}}},
        {"crSizeGroupFacebook", "facebook",
         {{"crSizePostHorizontal", 1200, 630},
          {"crSizeFacebookAd", 1080, 1080},
          {"crSizeBusinessCover", 1200, 674},
          {"crSizeGroupCover", 1920, 1005},
          {"crSizeEventCover", 1920, 1005},
          {"crSizeProfileCover", 1125, 633},
          {"crSizeStoryImage", 1080, 1920}}},
        {"crSizeGroupLinkedIn", "linkedin",
         {{"crSizePostSquare", 1200, 1200},
          {"crSizePostPortrait", 1200, 1500},
          {"crSizePostLink", 1200, 627},
          {"crSizeArticleCover", 1920, 1080},
          {"crSizeGroupCover", 1776, 444}}},
        {"crSizeGroupX", "x",
         {{"crSizePostLandscape", 1600, 900},
          {"crSizePostSquare", 1080, 1080},
          {"crSizePostPortrait", 1080, 1350},
          {"crSizeCoverImage", 1500, 500},
          {"crSizeCardImage", 1200, 628}}},
    };
    return groups;
}

QString SizeCaption(const QString& caption, int width, int height)
{
    return QStringLiteral("%1\t%2 x %3").arg(caption).arg(width).arg(height);
}

bool ParseSizeCaption(const QString& caption, int& width, int& height)
{
    width = height = 0;
    // Searching from the end lets the caption itself contain tabs.
    const qsizetype tab = caption.lastIndexOf(QLatin1Char('\t'));
    if (tab < 0)
        return false;
    const QString size = caption.mid(tab + 1);
    const qsizetype x = size.indexOf(QLatin1Char('x'));
    const QString w = x < 0 ? size : size.left(x);
    const QString h = x < 0 ? QString() : size.mid(x + 1);
    bool ok = false;
    width = w.trimmed().toInt(&ok);
    if (!ok)
        width = 0;
    height = h.trimmed().toInt(&ok);
    if (!ok)
        height = 0;
    // True means only that a tab was found. A side may still be 0 or negative, so callers have to
    // check both.
    return true;
}
