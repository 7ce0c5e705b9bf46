/*
 * Pages through the textures of one tag, marks the one the selected text uses, and loads a tapped
 * texture into a local file. The selected widget is copied from the box once by takeSelection, and
 * isCurrent compares assets with that copy. A successful pick returns the asset first and
 * refreshes the copy after a delay, so the mark follows what the caller has stored by then.
 */
#include "widget/dialog/source/text_texture/text_texture_list_view_logic.h"

#include "common/api/api_asset_provider.h"
#include "common/api/api_service.h"
#include "common/utils/string_util.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

TextTextureListViewLogic::TextTextureListViewLogic(qint64 tagId, bool isFill, DynamicBoxLogic* box,
                                                   TextAssetPickerActions deps, QObject* parent)
    : PagingController(parent)
    , m_tagId(tagId)
    , m_isFill(isFill)
    , m_box(box)
    , m_deps(deps.withDefaults()) {
    setMissingFirstPageIsEmpty(true);
}

QCoro::Task<std::optional<PagingData<AssetsEntity>>> TextTextureListViewLogic::loadData(PagingParams params) {
    co_return co_await api::call(&ApiAssetProvider::getAssetTextureList,
                                 textAssetPageQuery(params.offset, m_tagId));
}

void TextTextureListViewLogic::takeSelection() {
    if (m_selectionTaken)
        return;
    // Set before the checks, so a missing box or selection also counts as taken. Later calls do
    // nothing until a successful pick clears the flag.
    m_selectionTaken = true;
    if (!m_box)
        return;
    const DynamicBoxState& s = m_box->dynamicBoxState();
    if (s.selectIndex >= 0 && s.selectIndex < int(s.widgetList().size()))
        m_state.widgetInfo = *s.widgetList()[std::size_t(s.selectIndex)];
}

bool TextTextureListViewLogic::isCurrent(const AssetsEntity& asset) const {
    if (!m_state.widgetInfo || !m_state.widgetInfo->textWidget)
        return false;
    const TextWidget& t = *m_state.widgetInfo->textWidget;
    // The same text can have one texture for its fill and another for its stroke; m_isFill decides
    // which is compared. A missing value on either side is no match.
    const std::optional<QString>& shader = m_isFill ? t.fontShader : t.fontStrokeShader;
    return shader && asset.fileUrl && *shader == *asset.fileUrl;
}

QCoro::Task<std::optional<AssetsEntity>> TextTextureListViewLogic::pick(int index) {
    QPointer<TextTextureListViewLogic> self(this);
    const QList<AssetsEntity> items = m_state.list.value();
    if (m_state.isDownloading || index < 0 || index >= items.size())
        co_return std::nullopt;
    const AssetsEntity asset = items[index];
    const QString key =
        QString::number(asset.id.value_or(0)) + QChar(0x1f) + asset.fileUrl.value_or(QString());
    // Stores the share only while the same asset is still at index, since the list may have been
    // reloaded during the download. Only the upper bound is checked, as pick has already refused
    // negative indexes.
    const auto setShare = [self, index, key](double share) {
        if (!self)
            return;
        QList<AssetsEntity> now = self->m_state.list.value();
        if (index >= now.size() || QString::number(now[index].id.value_or(0)) + QChar(0x1f) +
                                           now[index].fileUrl.value_or(QString()) !=
                                       key)
            return;
        now[index].downloadProgress = share;
        self->m_state.list = std::move(now);
    };
    FileUtils::Progress onProgress = [self, setShare](qint64 received, qint64 total) {
        if (!self || total <= 0)
            return;
        const double share = double(received) / double(total);
        setShare(share);
        if (share < 1) {
            self->m_state.isDownloading = true;
            self->update({self->m_state.refreshId});
        }
    };
    QCoro::Task<FileOutcome> loading =
        m_deps.loadImage(StringUtil::oss(asset.fileUrl.value_or(QString())), onProgress);
    const FileOutcome got = co_await std::move(loading);
    if (!self)
        co_return std::nullopt;
    // Cleared before the result is looked at, so success and failure both free the list for the
    // next tap.
    m_state.isDownloading = false;
    if (!got.ok()) {
        // a failed download ends the pick quietly; the ring goes
        setShare(0);
        update({m_state.refreshId});
        co_return std::nullopt;
    }
    AssetsEntity picked = asset;
    picked.imgLocalFile = got.path;
    // Gives the caller a fileUrl that is always set, though it is empty when the asset had none.
    picked.fileUrl = asset.fileUrl.value_or(QString());
    // the new current texture is marked once the caller has stored it
    m_deps.later(kMarkDelayMs, this, [self] {
        if (!self)
            return;
        // The flag must be cleared first, otherwise takeSelection would return at once and the old
        // texture would stay marked.
        self->m_selectionTaken = false;
        self->takeSelection();
        self->update({self->m_state.refreshId});
    });
    co_return picked;
}
