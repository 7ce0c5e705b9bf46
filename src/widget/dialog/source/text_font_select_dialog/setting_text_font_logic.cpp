/*
 * Backs the font picker: it turns the service's tags into tabs, loads each tab's fonts page by
 * page and spreads a pick to the caller and to the lists made so far. Initialisation starts the
 * tag request, and the tabs appear once its reply is in. List controllers are made on first
 * request and get a target whose callbacks lead back to the dialog's controller, so a tap in a
 * list ends in the same place as a recommended pick. Code that resumes after an awaited request
 * first checks that its controller still exists.
 */
#include "widget/dialog/source/text_font_select_dialog/setting_text_font_logic.h"

#include "common/api/api_asset_provider.h"
#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"

namespace font_picker {

QString detail::ossOf(const QString& key) {
    return StringUtil::oss(key);
}

// Works on a copy and fills only the empty members, so a second call changes nothing. That matters
// because the dialog's constructor calls it and each list's constructor calls it again on the
// result.
FontPickerActions FontPickerActions::withDefaults() const {
    FontPickerActions d = *this;
    // Without a supplied source the answer is nullopt, which arrived() treats as a failed page,
    // not as an empty one.
    if (!d.spaceAssets)
        d.spaceAssets = [](Json) -> QCoro::Task<std::optional<PagingData<AssetsEntity>>> {
            co_return std::nullopt;
        };
    if (!d.downloadFont)
        d.downloadFont = [](QString url, QString fileName, QString family, DownloadUtil::Progress progress) {
            return DownloadUtil::downloadFontFile(std::move(url), std::move(fileName), std::move(family),
                                                  std::move(progress));
        };
    if (!d.loadFont)
        d.loadFont = &FileUtils::useLoadFont;
    if (!d.fontExists)
        d.fontExists = &FileUtils::checkFontExists;
    if (!d.toast)
        d.toast = [](const QString& text) { UiHooks::toast(text); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    return d;
}

// With two service tags the result has four tabs, and the first service tag sits at index 2.
QList<TagEntity> tabsFor(const std::vector<TagEntity>& serverTags) {
    QList<TagEntity> tabs;
    if (serverTags.empty())
        return tabs;
    TagEntity recommended;
    recommended.id = kRecommendedTagId;
    recommended.name = kRecommended;
    TagEntity custom;
    custom.id = kCustomTagId;
    custom.name = kCustom;
    tabs << recommended << custom;
    for (const TagEntity& t : serverTags)
        tabs << t;
    return tabs;
}

// ---- server fonts of one tag

FontListLogic::FontListLogic(qint64 tagId, FontPickerActions deps, FontPickTarget target, QObject* parent)
    : FontPickList(std::move(deps), std::move(target), parent)
    , m_tagId(tagId) {}

Json FontListLogic::query(qint64 offset, qint64 tagId) {
    Json q = Json::object();
    q["offset"] = offset;
    q["limit"] = kPageSize;
    q["resource"] = "asset_font";
    q["source"] = "system";
    q["tagId"] = tagId;
    q["searchKeyword"] = "";
    return q;
}

QCoro::Task<std::optional<PagingData<FontEntity>>> FontListLogic::loadData(PagingParams params) {
    // The controller may be destroyed while the request is pending; no member may be touched after
    // the co_await until this pointer has been checked.
    QPointer<FontListLogic> self(this);
    QCoro::Task<std::optional<PagingData<FontEntity>>> asking =
        api::call(&ApiAssetProvider::getFontNewList, query(params.offset, m_tagId));
    std::optional<PagingData<FontEntity>> answer = co_await std::move(asking);
    if (!self)
        co_return std::nullopt;
    // Takes the loading overlay away even for a failed page, and puts an empty list where none
    // came, so page->list can be dereferenced below.
    std::optional<PagingData<FontEntity>> page = arrived(std::move(answer));
    if (!page)
        co_return std::nullopt;
    // The system font has no file to look for, and tap() hands it on without reading the flag.
    for (FontEntity& e : *page->list)
        if (e.title != kSystemFont)
            e.isDownloaded = m_deps.fontExists(e.title.value_or(QString()));
    co_return page;
}

// ---- the user's uploaded fonts

SpaceFontListLogic::SpaceFontListLogic(FontPickerActions deps, FontPickTarget target, QObject* parent)
    : FontPickList(std::move(deps), std::move(target), parent) {}

Json SpaceFontListLogic::query(qint64 offset) {
    Json q = Json::object();
    q["offset"] = offset;
    q["limit"] = kPageSize;
    q["type"] = "space_asset_font";
    return q;
}

QCoro::Task<std::optional<PagingData<AssetsEntity>>> SpaceFontListLogic::loadData(PagingParams params) {
    QPointer<SpaceFontListLogic> self(this);
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> asking = m_deps.spaceAssets(query(params.offset));
    std::optional<PagingData<AssetsEntity>> answer = co_await std::move(asking);
    if (!self)
        co_return std::nullopt;
    std::optional<PagingData<AssetsEntity>> page = arrived(std::move(answer));
    if (!page)
        co_return std::nullopt;
    // No entry is exempt here: this list does not override isSystemFont, so each tap relies on
    // this flag to decide about a download.
    for (AssetsEntity& e : *page->list)
        e.isDownloaded = m_deps.fontExists(e.title.value_or(kSystemFont));
    co_return page;
}

// The title has to be carried over, as picked() stores this record and currentTitle() then reads
// the title from it. Fields not copied keep their defaults.
FontEntity SpaceFontListLogic::pickedRecord(const AssetsEntity& entry) const {
    FontEntity f;
    f.title = entry.title;
    f.fileName = entry.fileName;
    f.fileUrl = entry.fileUrl;
    return f;
}

// ---- the dialog

SettingTextFontLogic::SettingTextFontLogic(FontEntity currentFont, std::vector<FontEntity> templateFonts,
                                           std::function<void(const FontEntity&)> onSelected,
                                           FontPickerActions deps, QObject* parent)
    : Logic(parent)
    , m_onSelected(std::move(onSelected))
    , m_deps(deps.withDefaults()) {
    m_state.currentFont = std::move(currentFont);
    m_state.templateFonts = std::move(templateFonts);
    m_state.position = QPointF(410, 176);
}

void SettingTextFontLogic::onInit() {
    Logic::onInit();
    startDetached(loadTags(), QStringLiteral("font tags"));
}

QCoro::Task<void> SettingTextFontLogic::loadTags() {
    QPointer<SettingTextFontLogic> self(this);
    QCoro::Task<std::vector<TagEntity>> asking = api::call(&ApiAssetProvider::getFontTags);
    const std::vector<TagEntity> tags = co_await std::move(asking);
    if (!self)
        co_return;
    // The index goes back to 0 together with the new tabs. After an empty reply it points at no
    // tab, so check tags before indexing.
    m_state.tags = tabsFor(tags);
    m_state.tabIndex = 0;
    update();
}

// While there are no tabs, every index is refused. Choosing the current tab again triggers no
// update.
void SettingTextFontLogic::selectTab(int index) {
    if (index < 0 || index >= m_state.tags.size() || index == m_state.tabIndex)
        return;
    m_state.tabIndex = index;
    update({kTabsId});
}

// Neither clamps the position nor calls update(); from (410, 176) a delta of (10, -6) gives (420,
// 170).
void SettingTextFontLogic::moveBy(QPointF delta) {
    m_state.position += delta;
}

void SettingTextFontLogic::picked(const FontEntity& font) {
    // Stored before the callback and the refreshes, so whoever asks currentTitle() during them
    // already gets the new font.
    m_state.currentFont = font;
    if (m_onSelected)
        m_onSelected(font);
    // every tab marks the new current font
    for (auto& [id, list] : m_lists)
        if (list)
            list->update({list->listState().refreshId});
    if (m_spaceList)
        m_spaceList->update({m_spaceList->listState().refreshId});
    update();
}

void SettingTextFontLogic::pickRecommended(int index) {
    if (index < 0 || index >= int(m_state.templateFonts.size()))
        return;
    // The caller's callback receives a reference into templateFonts, so that vector must not
    // change until picked() returns.
    picked(m_state.templateFonts[std::size_t(index)]);
}

FontPickTarget SettingTextFontLogic::target() {
    // The lists keep these callbacks, and a tap can finish its download after the dialog's
    // controller is gone. The title is then nullopt and the pick is dropped.
    QPointer<SettingTextFontLogic> self(this);
    FontPickTarget t;
    t.currentTitle = [self]() -> std::optional<QString> {
        return self ? self->currentTitle() : std::nullopt;
    };
    t.onSelected = [self](const FontEntity& f) {
        if (self)
            self->picked(f);
    };
    return t;
}

FontListLogic* SettingTextFontLogic::fontList(qint64 tagId) {
    // Looking up an unknown id inserts a null entry, which is why picked() tests each pointer. A
    // controller that was destroyed also reads as null and is made anew.
    if (FontListLogic* known = m_lists[tagId])
        return known;
    const QString tag = QString::number(tagId);
    Get::Enter in(scope());
    FontListLogic* made =
        &Get::put<FontListLogic>(std::make_unique<FontListLogic>(tagId, m_deps, target()), tag, scope());
    // Only a weak pointer is kept here; ownership went to Get::put with the unique_ptr.
    m_lists[tagId] = made;
    return made;
}

SpaceFontListLogic* SettingTextFontLogic::spaceFontList() {
    if (m_spaceList)
        return m_spaceList;
    Get::Enter in(scope());
    m_spaceList =
        &Get::put<SpaceFontListLogic>(std::make_unique<SpaceFontListLogic>(m_deps, target()), {}, scope());
    return m_spaceList;
}

} // namespace font_picker
