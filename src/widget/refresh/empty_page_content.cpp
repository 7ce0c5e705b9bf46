/*
 * Maps a list state to its picture and text, and a free space to a drawing factor of at most 1.
 */
#include "widget/refresh/empty_page_content.h"

#include "res/screen_util.h"

EmptyPageContent EmptyPageContent::of(EmptyPageType type) {
    switch (type) {
    case EmptyPageType::none:
        return {QString(), QStringLiteral("正在加载")};
    case EmptyPageType::fail:
        return {kNetErrorPicture, QStringLiteral("加载失败,点击重试")};
    case EmptyPageType::noPermission:
        return {kDataEmptyPicture, QStringLiteral("暂无查看权限")};
    case EmptyPageType::normal:
    case EmptyPageType::noData:
        break;
    }
    return {kDataEmptyPicture, QStringLiteral("暂无数据")};
}

double EmptyPageContent::scaleFor(const QSizeF& available) {
    const double w = available.width();
    const double h = available.height();
    if (w > h) {
        const double full = W(375);
        return w >= full || full <= 0 ? 1.0 : w / full;
    }
    // Where W(230) is 230, a space 300 wide and 345 high gives 345 / 460 = 0.75. The check on full
    // avoids dividing by zero.
    const double full = 2 * W(230);
    return h >= full || full <= 0 ? 1.0 : h / full;
}
