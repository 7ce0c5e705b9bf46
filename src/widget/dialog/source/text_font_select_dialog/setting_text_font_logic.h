#pragma once
// The font picker's controllers: the dialog (tags, position, the current font) and its three
// kinds of lists. A pick makes sure the font file is on disk, registers it under its family and
// hands the record to the caller; the dialog stays open for the next pick.
#include "common/base/paging_controller.h"
#include "common/utils/download_util.h"
#include "model/asset/assets_entity.h"
#include "model/asset/font_entity.h"
#include "model/asset/tag_entity.h"

#include <QPointF>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

namespace font_picker {

inline const QString kSystemFont = QStringLiteral("系统字体");
inline const QString kLoadFailed = QStringLiteral("字体加载失败");
inline const QString kRecommended = QStringLiteral("推荐");
inline const QString kCustom = QStringLiteral("自定义");
constexpr qint64 kRecommendedTagId = 0;
constexpr qint64 kCustomTagId = -1;
constexpr qint64 kPageSize = 30;

// What the picker needs from outside besides the asset provider (its tags and fonts, through
// api::call); empty members get the app's defaults.
struct FontPickerActions {
    // The user's uploads, a page of the space's assets: the opener supplies it (this layer does not
    // reach the space); without it none.
    std::function<QCoro::Task<std::optional<PagingData<AssetsEntity>>>(Json query)> spaceAssets;
    std::function<QCoro::Task<DownloadResult>(QString url, QString fileName, QString family,
                                              DownloadUtil::Progress progress)>
        downloadFont;
    std::function<bool(const QString& family)> loadFont;
    std::function<bool(const QString& family)> fontExists;
    std::function<void(const QString&)> toast;
    std::function<void()> dismissLoading;

    FontPickerActions withDefaults() const;
};

// Where a list reads the title of the current font and hands its picks.
struct FontPickTarget {
    std::function<std::optional<QString>()> currentTitle;
    std::function<void(const FontEntity&)> onSelected;
};

struct FontListState : PagingState<FontEntity> {
    bool isDownloading = false;
};
struct SpaceFontListState : PagingState<AssetsEntity> {
    bool isDownloading = false;
};

// The shared pick of both paged font lists: download when missing, register, hand on.
template <class T, class S> class FontPickList : public PagingController<T, S> {
public:
    FontPickList(FontPickerActions deps, FontPickTarget target, QObject* parent = nullptr)
        : PagingController<T, S>(parent)
        , m_deps(deps.withDefaults())
        , m_target(std::move(target)) {}

    S& listState() { return m_state; }
    std::optional<QString> currentTitle() const {
        return m_target.currentTitle ? m_target.currentTitle() : std::nullopt;
    }
    // How many downloads of this list run now (a tap during one starts no other).
    int runningDownloads() const { return m_running; }

    // A tap on the card at index; gives the record handed on, or nothing.
    QCoro::Task<std::optional<FontEntity>> tap(int index);

protected:
    S& state() override { return m_state; }
    // The record a pick of this entry hands on, or nothing when it hands on nothing.
    virtual FontEntity pickedRecord(const T& entry) const = 0;
    // Whether a tap hands the entry on without file (the system font).
    virtual bool isSystemFont(const T&) const { return false; }

    // Downloads the entry's font; false when it did not end with the file on disk.
    QCoro::Task<bool> downLoadFont(T entry, int index);
    // A page as it came back: the loading overlay goes; nullopt for a failed page, and a page
    // without a list is an empty one.
    std::optional<PagingData<T>> arrived(std::optional<PagingData<T>> page) {
        m_deps.dismissLoading();
        if (!page || !page->ok())
            return std::nullopt;
        if (!page->list)
            page->list = std::vector<T>{};
        return page;
    }

    FontPickerActions m_deps;
    FontPickTarget m_target;
    S m_state;
    int m_running = 0;
};

// The service's fonts of one tag, 30 a page.
class FontListLogic : public FontPickList<FontEntity, FontListState> {
public:
    FontListLogic(qint64 tagId, FontPickerActions deps, FontPickTarget target, QObject* parent = nullptr);
    qint64 tagId() const { return m_tagId; }
    static Json query(qint64 offset, qint64 tagId);

protected:
    QCoro::Task<std::optional<PagingData<FontEntity>>> loadData(PagingParams params) override;
    FontEntity pickedRecord(const FontEntity& entry) const override { return entry; }
    bool isSystemFont(const FontEntity& entry) const override { return entry.title == kSystemFont; }

private:
    qint64 m_tagId;
};

// The fonts the user uploaded into the cloud space, 30 a page.
class SpaceFontListLogic : public FontPickList<AssetsEntity, SpaceFontListState> {
public:
    SpaceFontListLogic(FontPickerActions deps, FontPickTarget target, QObject* parent = nullptr);
    static Json query(qint64 offset);

protected:
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> loadData(PagingParams params) override;
    // Only the asset's title, file name and address.
    FontEntity pickedRecord(const AssetsEntity& entry) const override;
};

struct SettingTextFontState {
    QList<TagEntity> tags; // "推荐", "自定义", then the service's; empty without the service's
    int tabIndex = 0;
    QPointF position; // from the window's top-left, design units (W() applied by the view)
    FontEntity currentFont;
    std::vector<FontEntity> templateFonts;
    std::vector<qint64> shownTabs; // the tag ids whose page was built already
};

class SettingTextFontLogic : public Logic {
public:
    static inline const QString kTabsId = QStringLiteral("tabs");

    SettingTextFontLogic(FontEntity currentFont, std::vector<FontEntity> templateFonts,
                         std::function<void(const FontEntity&)> onSelected, FontPickerActions deps = {},
                         QObject* parent = nullptr);

    SettingTextFontState& state() { return m_state; }
    const FontPickerActions& deps() const { return m_deps; }

    void onInit() override;
    // Asks for the font tags; tabs come only with a non-empty reply.
    QCoro::Task<void> loadTags();

    // The title lists compare with: the current font's, or "系统字体" where asked for it.
    std::optional<QString> currentTitle() const { return m_state.currentFont.title; }
    void selectTab(int index);
    void moveBy(QPointF delta);

    // Every pick of every tab: the current font follows it, then the caller applies it.
    void picked(const FontEntity& font);
    // A recommended family: applied at once, without file or registration.
    void pickRecommended(int index);

    // The controller of a tab, made and registered (under the tag id) on first use.
    FontListLogic* fontList(qint64 tagId);
    SpaceFontListLogic* spaceFontList();

private:
    FontPickTarget target();

    SettingTextFontState m_state;
    std::function<void(const FontEntity&)> m_onSelected;
    FontPickerActions m_deps;
    std::map<qint64, QPointer<FontListLogic>> m_lists;
    QPointer<SpaceFontListLogic> m_spaceList;
};

// The tabs for the service's tags: none without them, else "推荐", "自定义" and the rest in order.
QList<TagEntity> tabsFor(const std::vector<TagEntity>& serverTags);

namespace detail {
inline bool downloadedOf(const FontEntity& e) {
    return e.isDownloaded.value_or(false);
}
inline bool downloadedOf(const AssetsEntity& e) {
    return e.isDownloaded;
}
inline void setDownloaded(FontEntity& e, bool v) {
    e.isDownloaded = v;
}
inline void setDownloaded(AssetsEntity& e, bool v) {
    e.isDownloaded = v;
}
inline double progressOf(const FontEntity& e) {
    return e.downloadProgress.value_or(0);
}
inline double progressOf(const AssetsEntity& e) {
    return e.downloadProgress;
}
inline void setProgress(FontEntity& e, double v) {
    e.downloadProgress = v;
}
inline void setProgress(AssetsEntity& e, double v) {
    e.downloadProgress = v;
}
// Names an entry across list changes: a refresh may have moved it meanwhile.
template <class T> QString entryKey(const T& e) {
    return e.title.value_or(QString()) + QChar(0x1f) + e.fileUrl.value_or(QString());
}
QString ossOf(const QString& key);
} // namespace detail

// The ring shows between these; 0.01 marks a download that has not reported yet.
inline bool showsRing(double progress) {
    return progress > 0 && progress < 1;
}

template <class T, class S> QCoro::Task<std::optional<FontEntity>> FontPickList<T, S>::tap(int index) {
    QPointer<FontPickList> self(this);
    const QList<T> list = m_state.list.value();
    if (index < 0 || index >= list.size())
        co_return std::nullopt;
    const T entry = list[index];
    if (!isSystemFont(entry)) {
        if (!detail::downloadedOf(entry)) {
            // Another download of this list runs: this tap starts nothing and reports nothing.
            if (m_state.isDownloading || m_running > 0)
                co_return std::nullopt;
            QCoro::Task<bool> fetching = downLoadFont(entry, index);
            const bool fetched = co_await std::move(fetching);
            if (!self)
                co_return std::nullopt;
            if (!fetched) {
                m_deps.toast(kLoadFailed);
                co_return std::nullopt;
            }
        }
        if (!m_deps.loadFont(entry.title.value_or(QString()))) {
            m_deps.toast(kLoadFailed);
            co_return std::nullopt;
        }
    }
    const FontEntity picked = pickedRecord(entry);
    if (m_target.onSelected)
        m_target.onSelected(picked);
    if (self)
        this->update({m_state.refreshId});
    co_return picked;
}

template <class T, class S> QCoro::Task<bool> FontPickList<T, S>::downLoadFont(T entry, int index) {
    QPointer<FontPickList> self(this);
    if (m_state.isDownloading)
        co_return false;
    const QString key = detail::entryKey(entry);
    // Changes the entry at index when it is still the one the download is for.
    auto edit = [self, index, key](auto change) {
        if (!self)
            return;
        QList<T> items = self->m_state.list.value();
        if (index < 0 || index >= items.size() || detail::entryKey(items[index]) != key)
            return;
        change(items[index]);
        self->m_state.list = std::move(items);
        self->update({self->m_state.refreshId});
    };
    edit([](T& e) { detail::setProgress(e, 0.01); });
    ++m_running;
    DownloadUtil::Progress progress = [self, edit](qint64 received, qint64 total) {
        if (!self || total <= 0)
            return;
        const double share = double(received) / double(total);
        self->m_state.isDownloading = share < 1;
        edit([share](T& e) {
            detail::setProgress(e, share);
            if (share >= 1)
                detail::setDownloaded(e, true);
        });
    };
    QCoro::Task<DownloadResult> downloading =
        m_deps.downloadFont(detail::ossOf(entry.fileUrl.value_or(QString())),
                            entry.fileName.value_or(QString()), entry.title.value_or(QString()), progress);
    const DownloadResult result = co_await std::move(downloading);
    if (!self)
        co_return false;
    --m_running;
    m_state.isDownloading = false;
    const bool ok = result.ok();
    edit([ok](T& e) {
        // a failed download takes its ring away; a finished one is on disk
        detail::setProgress(e, ok ? 1.0 : 0.0);
        if (ok)
            detail::setDownloaded(e, true);
    });
    co_return ok;
}

} // namespace font_picker
