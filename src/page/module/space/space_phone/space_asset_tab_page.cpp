/*
 * Sets up the shared group tab page for three asset kinds and for the saved works. Each
 * constructor gets its tab controller from ensure() and passes it on twice: to the base page,
 * which follows its state, and to a config whose makeList builds the list of one group. Those
 * lists are made later, when the pager asks for a page, so the config has to cope with a
 * controller that is gone by then.
 */
#include "page/module/space/space_phone/space_asset_tab_page.h"

#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template/template_list_desktop_view.h"

namespace {
SpaceGroupTabPage::Config assetTabConfig(SpaceAssetTabLogic* tab, bool notice) {
    SpaceGroupTabPage::Config c;
    c.videoNotice = notice;
    QPointer<SpaceAssetTabLogic> t(tab);
    // The factory lives on in the page's config after this call, so it holds a guarded pointer and
    // gives null once the controller is destroyed.
    c.makeList = [t](const SpaceCollectionsEntity& group) -> QWidget* {
        return t ? new SpaceAssetListView(group, t) : nullptr;
    };
    return c;
}

SpaceGroupTabPage::Config templateTabConfig(SpaceTemplateLogic* tab) {
    SpaceGroupTabPage::Config c;
    // The default is true; with false the bottom section stays empty outside edit mode.
    c.uploadButton = false;
    QPointer<SpaceTemplateLogic> t(tab);
    c.makeList = [t](const SpaceCollectionsEntity& group) -> QWidget* {
        return t ? new TemplateListView(group, t) : nullptr;
    };
    return c;
}
} // namespace

// The page and its lists must share one controller, so both ensure() calls have to name the same
// home and kind.
SpaceImagePage::SpaceImagePage(SpaceHomeLogic* home, QWidget* parent)
    : SpaceGroupTabPage(SpaceAssetTabLogic::ensure(home, SpaceEnum::space_asset_image),
                        assetTabConfig(SpaceAssetTabLogic::ensure(home, SpaceEnum::space_asset_image), false),
                        parent) {
    setObjectName(QStringLiteral("spaceImagePage"));
}

SpaceVideoPage::SpaceVideoPage(SpaceHomeLogic* home, QWidget* parent)
    : SpaceGroupTabPage(SpaceAssetTabLogic::ensure(home, SpaceEnum::space_asset_video),
                        assetTabConfig(SpaceAssetTabLogic::ensure(home, SpaceEnum::space_asset_video), true),
                        parent) {
    setObjectName(QStringLiteral("spaceVideoPage"));
}

SpaceFontPage::SpaceFontPage(SpaceHomeLogic* home, QWidget* parent)
    : SpaceGroupTabPage(SpaceAssetTabLogic::ensure(home, SpaceEnum::space_asset_font),
                        assetTabConfig(SpaceAssetTabLogic::ensure(home, SpaceEnum::space_asset_font), false),
                        parent) {
    setObjectName(QStringLiteral("spaceFontPage"));
}

SpaceTemplatePage::SpaceTemplatePage(SpaceTemplateHomeLogic* home, QWidget* parent)
    : SpaceGroupTabPage(SpaceTemplateLogic::ensure(home), templateTabConfig(SpaceTemplateLogic::ensure(home)),
                        parent) {
    setObjectName(QStringLiteral("spaceTemplatePhonePage"));
}
