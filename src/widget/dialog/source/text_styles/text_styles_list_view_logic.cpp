/*
 * Pages through the presets of one tag and turns a tapped preset into a text style with local
 * picture files. pick parses the style, loads the fill texture and then the stroke texture, and
 * stores each progress share in the list entry that the cell is built from. isDownloading in the
 * shared state turns further taps away while a download is reported. The list can change or be
 * destroyed during each wait, so entries are matched by key and the object is checked through a
 * QPointer. The defaults and page query here also serve the texture list.
 */
#include "widget/dialog/source/text_styles/text_styles_list_view_logic.h"

#include "common/api/api_asset_provider.h"
#include "common/api/api_service.h"
#include "common/utils/string_util.h"

#include <QTimer>

// Works on a copy and fills only the empty members, so applying it twice, as the picker and then
// its list do, changes nothing more.
TextAssetPickerActions TextAssetPickerActions::withDefaults() const {
    TextAssetPickerActions d = *this;
    if (!d.loadImage)
        d.loadImage = [](QString url, FileUtils::Progress progress) {
            return FileUtils::processImageToolLoadImageAtFilePath(std::move(url), {}, std::move(progress));
        };
    if (!d.later)
        d.later = [](int ms, QObject* context, std::function<void()> fn) {
            QTimer::singleShot(ms, context, std::move(fn));
        };
    return d;
}

Json textAssetPageQuery(qint64 offset, qint64 tagId) {
    Json q = Json::object();
    q["offset"] = offset;
    q["limit"] = TextStylesListViewLogic::kPageSize;
    q["tagId"] = tagId;
    return q;
}

namespace {
// The separator keeps the two parts apart: without it, id 1 with url "2a" and id 12 with url "a"
// would both give "12a".
QString textStyleCellKey(const AssetsEntity& a) {
    return QString::number(a.id.value_or(0)) + QChar(0x1f) + a.fileUrl.value_or(QString());
}
} // namespace

TextStylesListViewLogic::TextStylesListViewLogic(qint64 tagId, TextAssetPickerActions deps, QObject* parent)
    : PagingController(parent)
    , m_tagId(tagId)
    , m_deps(deps.withDefaults()) {
    setMissingFirstPageIsEmpty(true);
}

QCoro::Task<std::optional<PagingData<AssetsEntity>>> TextStylesListViewLogic::loadData(PagingParams params) {
    co_return co_await api::call(&ApiAssetProvider::getAssetPresetTextEffects,
                                 textAssetPageQuery(params.offset, m_tagId));
}

std::optional<TextWidget> TextStylesListViewLogic::presetStyle(const AssetsEntity& preset) {
    if (!preset.extension || !preset.extension->is_object())
        return std::nullopt;
    return TextWidget::fromJson(*preset.extension);
}

// The list may have been reloaded since the tap, so the share is stored only if the same asset
// still sits at index. It does not redraw; callers do that with update.
void TextStylesListViewLogic::setProgress(int index, const QString& key, double share) {
    QList<AssetsEntity> items = m_state.list.value();
    if (index < 0 || index >= items.size() || textStyleCellKey(items[index]) != key)
        return;
    items[index].downloadProgress = share;
    m_state.list = std::move(items);
}

QCoro::Task<std::optional<TextWidget>> TextStylesListViewLogic::pick(int index) {
    QPointer<TextStylesListViewLogic> self(this);
    const QList<AssetsEntity> items = m_state.list.value();
    if (m_state.isDownloading || index < 0 || index >= items.size())
        co_return std::nullopt;
    // A copy, because the list may change during the waits below.
    const AssetsEntity preset = items[index];
    std::optional<TextWidget> style = presetStyle(preset);
    if (!style)
        co_return std::nullopt;
    const QString key = textStyleCellKey(preset);
    const QString fill = style->fontShader.value_or(QString());
    const QString stroke = style->fontStrokeShader.value_or(QString());
    // With two textures each download fills half of the ring: a fill at 0.5 shows 0.25 and a
    // stroke at 0.5 shows 0.75. A single texture uses the whole ring.
    const bool both = !fill.isEmpty() && !stroke.isEmpty();

    // Ends the pick without a result: no ring, the list free again.
    const auto fail = [self, index, key]() -> std::optional<TextWidget> {
        if (self) {
            self->m_state.isDownloading = false;
            self->setProgress(index, key, 0);
            self->update({self->m_state.refreshId});
        }
        return std::nullopt;
    };

    std::optional<QString> fillFile;
    if (!fill.isEmpty()) {
        FileUtils::Progress onFill = [self, index, key, both](qint64 received, qint64 total) {
            // A total of zero or less gives no share and would spoil the division.
            if (!self || total <= 0)
                return;
            const double share = double(received) / double(total);
            self->setProgress(index, key, both ? share / 2 : share);
            if (share < 1) {
                self->m_state.isDownloading = true;
                self->update({self->m_state.refreshId});
            }
        };
        QCoro::Task<FileOutcome> loading = m_deps.loadImage(StringUtil::oss(fill), onFill);
        const FileOutcome got = co_await std::move(loading);
        if (!self)
            co_return std::nullopt;
        // A failed fill ends the pick before the stroke is requested, so no half-loaded style is
        // handed on.
        if (!got.ok())
            co_return fail();
        fillFile = got.path;
    }
    std::optional<QString> strokeFile;
    if (!stroke.isEmpty()) {
        FileUtils::Progress onStroke = [self, index, key, both](qint64 received, qint64 total) {
            if (!self || total <= 0)
                return;
            const double share = double(received) / double(total);
            self->setProgress(index, key, both ? (1 + share) / 2 : share);
            self->update({self->m_state.refreshId});
        };
        QCoro::Task<FileOutcome> loading = m_deps.loadImage(StringUtil::oss(stroke), onStroke);
        const FileOutcome got = co_await std::move(loading);
        if (!self)
            co_return std::nullopt;
        if (!got.ok())
            co_return fail();
        strokeFile = got.path;
    }
    m_state.isDownloading = false;
    // Both paths are assigned even when nothing was loaded, so a style without a texture leaves
    // with that path empty.
    style->imgLocalFile = fillFile;
    style->strokeImgLocalFile = strokeFile;
    update({m_state.refreshId});
    co_return style;
}
