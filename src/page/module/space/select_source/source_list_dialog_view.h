#pragma once
// The picker's material pages: a row of group chips over one paged grid per group. A tap on a
// cell downloads the asset and hands it to the shell's controller.
#include "common/base/page.h"
#include "model/asset/assets_entity.h"
#include "model/space/enum/space_enum.h"
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_group/space_group_grid_view.h"
#include "widget/ui_thumbnail_item.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class SelectSourceLogic;
class SourceListDialogLogic;
class SpaceDialogTabsLogic;
class SpaceGroupBar;
class UiLazyItemsView;

// One asset: picture (or cover), shade, extension badge, video length, title, download ring.
class SourceAssetCell : public UiThumbnailItem {
    Q_OBJECT
public:
    static constexpr double kDesktopWidth = 124;
    static constexpr double kPhoneWidth = 109;

    SourceAssetCell(const AssetsEntity& item, bool video, double columnWidth, QWidget* parent = nullptr);

    // Height over width of a picture cell; 1 (square) without a usable size.
    static double imageRatio(const AssetsEntity& item);
    // The thumbnail asked for: width w (a raw number), height w × h / w, centre-cropped.
    static QString thumbnailOf(const AssetsEntity& item, bool video, double w);
    // "15.50秒"; "0.00秒" without a length.
    static QString durationText(const AssetsEntity& item);
    static QString badgeText(const AssetsEntity& item);
    static QString titleText(const AssetsEntity& item);

    const AssetsEntity& item() const { return m_item; }
    bool showsRing() const { return m_item.downloadProgress > 0 && m_item.downloadProgress < 1; }

protected:
    QString overlayKey() const override;
    // Drawn by the worker that cuts the picture, so a new cell costs this thread no text layout.
    OverlayDraw overlayDraw() const override;

private:
    AssetsEntity m_item;
    bool m_video = false;
};

// The grid of one group, 5 columns.
class SourceListDialogDesktopView : public SpaceGroupGridView {
    Q_OBJECT
public:
    // phone: the sheet's grid (3 columns of 109-wide cells) instead of the dialog's.
    SourceListDialogDesktopView(const SpaceCollectionsEntity& collection, SpaceDialogTabsLogic* page,
                                SelectSourceLogic* shell, QWidget* parent = nullptr, bool phone = false);
    ~SourceListDialogDesktopView() override;

    SourceListDialogLogic* listLogic() const;
    // The cell shown for the item at index, or null when it is not built.
    SourceAssetCell* cellAt(int index) const;
    // A tap on the item at index, as a click on its cell does.
    void tapItem(int index);

private:
    QPointer<SourceListDialogLogic> m_list;
    QPointer<SelectSourceLogic> m_shell;
};
using ImageListDialogDesktopView = SourceListDialogDesktopView;
using VideoListDialogDesktopView = SourceListDialogDesktopView;
using ImageListDialogView = SourceListDialogDesktopView;
using VideoListDialogView = SourceListDialogDesktopView;

// The picture or video page of the desktop picker: registers the kind's group controller in the
// picker's scope (keeping one already there), the chips (and for videos the 60-second hint) and
// one grid per group, of which only the current one is built.
class SpaceSourceDialogDesktopPage : public Page {
    Q_OBJECT
public:
    // phone: the sheet's page, with its own "上传云端" button at the bottom.
    SpaceSourceDialogDesktopPage(SpaceEnum kind, SelectSourceLogic* shell, QWidget* parent = nullptr,
                                 bool phone = false);
    ~SpaceSourceDialogDesktopPage() override;

    SpaceDialogTabsLogic* tabLogic() const;
    SpaceGroupBar* groupBar() const;
    QWidget* hint() const { return m_hint; }
    QAbstractButton* uploadButton() const { return m_upload; }
    SourceListDialogDesktopView* listView(qint64 groupId) const;

protected:
    void build() override;

private:
    SpaceEnum m_kind;
    bool m_phone = false;
    QPointer<QAbstractButton> m_upload;
    QPointer<SelectSourceLogic> m_shell;
    QPointer<SpaceDialogTabsLogic> m_tab;
    QPointer<SpaceGroupBar> m_bar;
    QPointer<QWidget> m_hint;
    QPointer<SpaceGroupPager> m_pager;
};

class SpaceImageDialogDesktopPage : public SpaceSourceDialogDesktopPage {
    Q_OBJECT
public:
    explicit SpaceImageDialogDesktopPage(SelectSourceLogic* shell, QWidget* parent = nullptr)
        : SpaceSourceDialogDesktopPage(SpaceEnum::space_asset_image, shell, parent) {}
};
class SpaceVideoDialogDesktopPage : public SpaceSourceDialogDesktopPage {
    Q_OBJECT
public:
    explicit SpaceVideoDialogDesktopPage(SelectSourceLogic* shell, QWidget* parent = nullptr)
        : SpaceSourceDialogDesktopPage(SpaceEnum::space_asset_video, shell, parent) {}
};
class SpaceImageDialogPage : public SpaceSourceDialogDesktopPage {
    Q_OBJECT
public:
    explicit SpaceImageDialogPage(SelectSourceLogic* shell, QWidget* parent = nullptr)
        : SpaceSourceDialogDesktopPage(SpaceEnum::space_asset_image, shell, parent, true) {}
};
class SpaceVideoDialogPage : public SpaceSourceDialogDesktopPage {
    Q_OBJECT
public:
    explicit SpaceVideoDialogPage(SelectSourceLogic* shell, QWidget* parent = nullptr)
        : SpaceSourceDialogDesktopPage(SpaceEnum::space_asset_video, shell, parent, true) {}
};
