#include "page/tabbar/tabbar_home/desktop/home_desktop_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/global/global.h"
#include "common/global/global_bloc.h"
#include "common/global/web_view_environment.h"
#include "common/http/ui_hooks.h"
#include "common/service/sp_service.h"
#include "common/utils/file_utils.h"
#include "model/vuvorozo/card_document_reader.h"
#include "page/module/vuvorozo/logic/recovered_draft.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
const QString kPersonal = QStringLiteral("个人中心");
const QString kAdmin = QStringLiteral("管理中心");

// Prints why an action opened nothing.
void notWired(const char* what) {
    qInfo("home: %s is not available yet", what);
}

GlobalBloc* session() {
    return Get::find<GlobalBloc>();
}

TagEntity cardEntry() {
    TagEntity t;
    t.value = QStringLiteral("card");
    return t;
}

HomeDesktopActions withDefaults(HomeDesktopActions d) {
    if (!d.cacheFolders)
        d.cacheFolders = [] { return QStringList{FileUtils::cacheRoot()}; };
    return d;
}
} // namespace

HomeDesktopLogic::HomeDesktopLogic(std::vector<HomeDesktopBody> bodies, HomeDesktopActions deps,
                                   std::shared_ptr<MediaToolInstaller> installer)
    : m_bodies(std::move(bodies))
    , m_installer(installer ? std::move(installer) : std::make_shared<SystemMediaToolInstaller>())
    , m_deps(withDefaults(std::move(deps))) {}

void HomeDesktopLogic::setDeps(HomeDesktopActions deps) {
    m_deps = withDefaults(std::move(deps));
}

HomeDesktopLogic::~HomeDesktopLogic() = default;

// ---- menu ----------------------------------------------------------------------------------

bool HomeDesktopLogic::isSearchable(const QString& value) {
    return value == QLatin1String("card") || value == QLatin1String("song") ||
           value == QLatin1String("poster") || value == QLatin1String("space_preview");
}

bool HomeDesktopLogic::hasGroup(const QString& tab) const {
    return std::any_of(state.menuList.begin(), state.menuList.end(),
                       [&](const auto& g) { return g.tab == tab; });
}

void HomeDesktopLogic::appendGroup(const HomeMenuGroup& group) {
    if (!hasGroup(group.tab))
        state.menuList.push_back(group);
}

void HomeDesktopLogic::removeGroup(const QString& tab) {
    std::erase_if(state.menuList, [&](const auto& g) { return g.tab == tab; });
}

bool HomeDesktopLogic::isAdmin() const {
    GlobalBloc* bloc = session();
    return bloc && bloc->state().userInfo.value().role.value_or(QString()) == QLatin1String("admin");
}

const HomeDesktopBody* HomeDesktopLogic::body(const QString& value) const {
    for (const auto& b : m_bodies)
        if (b.value == value)
            return &b;
    return nullptr;
}

HomeDesktopBodyController* HomeDesktopLogic::controllerFor(const QString& value) {
    const HomeDesktopBody* b = body(value);
    if (!b || !b->controller)
        return nullptr;
    Get::Enter in(scope());
    return b->controller(scope());
}

void HomeDesktopLogic::onInit() {
    startDetached(checkFFMpeg(), QStringLiteral("checkFFMpeg"));
    GlobalBloc* bloc = session();
    if (!bloc)
        return;
    // the admin group only with a login: a user record left without a token must not show it
    if (bloc->isLogin()) {
        appendGroup(state.personalGroup);
        if (isAdmin())
            appendGroup(state.adminGroup);
    }
    bloc->state().isLogin.listen(this, [this] {
        if (GlobalBloc* b = session())
            onLoginChanged(b->isLogin());
    });
    // a login may bring its user record after the flag: the admin group follows the role
    bloc->state().userInfo.listen(this, [this] {
        GlobalBloc* b = session();
        if (!b || !b->isLogin())
            return;
        const bool had = hasGroup(kAdmin);
        if (isAdmin() && !had)
            appendGroup(state.adminGroup);
        else if (!isAdmin() && had)
            removeGroup(kAdmin);
        else
            return;
        update();
    });
}

void HomeDesktopLogic::onLoginChanged(bool isLogin) {
    if (isLogin) {
        if (auto* c = spaceSourceHomeLogic())
            c->onRefreshGroup();
        if (auto* c = spaceLogic())
            c->onRefreshGroup();
        appendGroup(state.personalGroup);
        if (isAdmin())
            appendGroup(state.adminGroup);
    } else {
        removeGroup(kAdmin);
        removeGroup(kPersonal);
        selectTab(cardEntry());
    }
    update();
}

void HomeDesktopLogic::selectTab(const TagEntity& entry) {
    const QString value = entry.value.value_or(QString());
    if (isSearchable(value)) {
        // until its body exists only 卡片 opens (on the empty body)
        if (!body(value) && value != QLatin1String("card")) {
            qInfo("home: no body for \"%s\" yet", qPrintable(value));
            return;
        }
        clearInputKey();
        if (auto* c = controllerFor(value))
            c->searchData();
        state.currentTab = entry;
        update();
        return;
    }
    state.showSearch = false;
    GlobalBloc* bloc = session();
    if (!bloc || !bloc->isLogin()) {
        presentLoginDialog();
        return;
    }
    if (value == QLatin1String("saw_puzzle")) {
        // the router reports a route without a page itself
        if (!m_deps.toNamed)
            qInfo("home: %s opens nothing yet", qPrintable(kDesktopCollagePage));
        else
            m_deps.toNamed(kDesktopCollagePage, {});
        return;
    }
    if (value == QLatin1String("uploadTemplate")) {
        m_deps.openTemplateAddTypeDialog ? m_deps.openTemplateAddTypeDialog()
                                         : notWired("the template-type dialog");
        return;
    }
    if (value == QLatin1String("create_canvas")) {
        m_deps.openCreateCanvasDialog ? m_deps.openCreateCanvasDialog() : notWired("the new-canvas dialog");
        return;
    }
    if (!body(value)) {
        qInfo("home: no body for \"%s\" yet", qPrintable(value));
        return;
    }
    if (value == QLatin1String("space") || value == QLatin1String("space_source")) {
        if (auto* c = controllerFor(value))
            c->onRefreshGroup();
    }
    state.currentTab = entry;
    update();
}

void HomeDesktopLogic::presentLoginDialog() {
    m_deps.presentLoginDialog ? m_deps.presentLoginDialog() : notWired("the login dialog");
}

void HomeDesktopLogic::presentUserInfoDialog(QWidget* anchor) {
    m_deps.presentUserInfoDialog ? m_deps.presentUserInfoDialog(anchor) : notWired("the account menu");
}

void HomeDesktopLogic::joinOfficialGroup(QWidget* anchor) {
    m_deps.joinOfficialGroup ? m_deps.joinOfficialGroup(anchor) : notWired("the official-group popover");
}

// ---- search box ----------------------------------------------------------------------------

void HomeDesktopLogic::searchData() {
    const QString value = state.currentValue();
    if (!isSearchable(value))
        return;
    if (auto* c = controllerFor(value))
        c->searchData();
}

void HomeDesktopLogic::inputChange(const QString& text) {
    state.searchController.text = text;
    state.searchText = text;
    const QString value = state.currentValue();
    if (!isSearchable(value))
        return;
    if (auto* c = controllerFor(value))
        c->setSearchText(text);
}

void HomeDesktopLogic::clearInputKey() {
    state.showSearch = true;
    state.searchController.clear();
    state.searchText = QString();
    const QString value = state.currentValue();
    if (!isSearchable(value))
        return;
    if (auto* c = controllerFor(value))
        c->setSearchText(QString());
}

// ---- start-up ------------------------------------------------------------------------------

void HomeDesktopLogic::onReady() {
    startDetached(api::call(&ApiCommonProvider::getAppVersion, false), QStringLiteral("getAppVersion"));
    // the six pages the window talks to; the others are made when first shown
    for (const char* v : {"card", "song", "poster", "space", "space_source", "space_preview"})
        controllerFor(QString::fromLatin1(v));
    updateUserInfoIfNeed();
    loadTagData();
    checkLocalDraft();
    m_firstFrame = true;
    maybeSetUpWebView();
}

QCoro::Task<void> HomeDesktopLogic::checkFFMpeg() {
    QPointer<HomeDesktopLogic> self(this);
    auto installer = m_installer;
    if (installer && !installer->isPresent()) {
        m_toolSetupRunning = true;
        auto progress = [self](const MediaToolProgress& p) {
            if (!self || p.phase != MediaToolProgress::Phase::downloading)
                return;
            const double fraction = p.total > 0 ? double(p.received) / double(p.total) : 0.0;
            if (self->m_deps.showToolProgress)
                self->m_deps.showToolProgress(fraction, kToolStatus);
        };
        bool ok = false;
        try {
            ok = co_await installer->setupWindows(
                Global::assetHost() +
                    QStringLiteral("/app_assets/ffmpeg-win64/ffmpeg-master-latest-win64-gpl.zip"),
                progress);
        } catch (const std::exception& e) {
            qWarning("media tool: set-up failed: %s", e.what());
        }
        if (!ok)
            qInfo("media tool: not installed; features that need it will say so");
        if (!self)
            co_return;
        toolSetupEnded();
    }
    if (!self)
        co_return;
    m_toolStepDone = true;
    maybeSetUpWebView();
}

void HomeDesktopLogic::toolSetupEnded() {
    m_toolSetupRunning = false;
    if (m_deps.closeToolProgress)
        m_deps.closeToolProgress();
    if (m_draftWaiting) {
        m_draftWaiting = false;
        checkLocalDraft();
    }
}

void HomeDesktopLogic::maybeSetUpWebView() {
    if (!m_toolStepDone || !m_firstFrame || WebViewEnvironment::wasSetUp())
        return;
    // after the first frame has been painted, not inside the start-up steps
    QTimer::singleShot(0, this, [] { WebViewEnvironment::setUp(); });
}

void HomeDesktopLogic::updateUserInfoIfNeed() {
    GlobalBloc* bloc = session();
    if (!bloc || !bloc->isLogin())
        return;
    guardTask(this, api::call(&ApiUserProvider::getUserInfo), [](std::optional<Json> user) {
        if (!user || !user->is_object())
            return;
        GlobalBloc* b = session();
        if (!b || !b->isLogin())
            return;
        if (SpService* sp = Get::find<SpService>())
            startDetached(sp->setObject(SpKeys::kUserInfo, *user), QStringLiteral("store kUserInfo"));
        b->state().userInfo.set(UserModelEntity::fromJson(*user));
    });
}

void HomeDesktopLogic::loadTagData() {
    QTimer::singleShot(kTagDelayMs, this, [this] {
        // index 0 colour, 1 ratio, 2 style
        using Tags = QCoro::Task<std::vector<TagEntity>> (ApiCardProvider::*)();
        const Tags calls[3] = {&ApiCardProvider::getColorTags, &ApiCardProvider::getRatioTags,
                               &ApiCardProvider::getStyleTags};
        for (int index = 0; index < 3; ++index) {
            guardTask(this, api::call(calls[index]), [this, index](std::vector<TagEntity> tags) {
                if (tags.empty())
                    return;
                for (const char* v : {"card", "song", "poster"})
                    if (auto* c = controllerFor(QString::fromLatin1(v)))
                        c->setFilterTags(index, tags);
            });
        }
    });
}

// ---- local draft ---------------------------------------------------------------------------

void HomeDesktopLogic::checkLocalDraft() {
    SpService* sp = Get::find<SpService>();
    if (!sp || sp->getString(SpKeys::kCardEditDraft).isEmpty())
        return;
    // never under the black mask of the tool set-up
    if (m_toolSetupRunning) {
        m_draftWaiting = true;
        return;
    }
    if (!m_deps.showDraftDialog) {
        notWired("the draft dialog");
        return;
    }
    QPointer<HomeDesktopLogic> self(this);
    m_deps.showDraftDialog(
        [self] {
            if (self)
                self->continueDraft();
        },
        [self] {
            if (self)
                self->discardDraft();
        });
}

void HomeDesktopLogic::continueDraft() {
    SpService* sp = Get::find<SpService>();
    if (!sp)
        return;
    const auto read = CardDocumentReader::readDraft(sp->getString(SpKeys::kCardEditDraft).toUtf8());
    if (!read.ok()) {
        qWarning("home: draft not readable: %s", qPrintable(read.detail));
        UiHooks::toast(read.message);
        Q_EMIT draftUnreadable(read.message);
        return;
    }
    const CardEditDraft& d = *read.value;
    QString route;
    QVariant args;
    if (d.pageType == CardEditDraft::authoringPage) {
        route = QStringLiteral("/vuvoRozoAddPage");
        args = QVariant::fromValue(d.templateDetail.value_or(TemplateDetailEntity{}));
    } else if (d.pageType == CardEditDraft::barePage) {
        route = QStringLiteral("/vuvoRozoEditPage");
        QVariantMap m;
        m.insert(QStringLiteral("isDraft"), true);
        m.insert(QStringLiteral("type"), QVariant::fromValue(d.templateType));
        m.insert(QStringLiteral("templateEntity"),
                 QVariant::fromValue(d.document.value_or(CardTemplateEntity{})));
        args = m;
    } else {
        route = QStringLiteral("/vuvoRozoEditPage");
        args = QVariant::fromValue(d.spaceDetail.value_or(SpaceDetailEntity{}));
    }
    if (!m_deps.toNamed)
        qInfo("home: %s opens nothing yet", qPrintable(route));
    else
        m_deps.toNamed(route, RecoveredDraft::mark(args));
}

bool HomeDesktopLogic::isInsideFolders(const QString& path, const QStringList& folders) {
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return false;
    for (const QString& f : folders) {
        const QString dir = QFileInfo(f).canonicalFilePath();
        if (!dir.isEmpty() && real.startsWith(QDir(dir).absolutePath() + '/'))
            return true;
    }
    return false;
}

QStringList HomeDesktopLogic::discardableVideos(const CardEditDraft& draft, const QStringList& folders) {
    const CardTemplateEntity* doc = nullptr;
    if (draft.pageType == CardEditDraft::barePage && draft.document)
        doc = &*draft.document;
    else if (draft.pageType == CardEditDraft::cardPage && draft.spaceDetail &&
             draft.spaceDetail->structureData)
        doc = &*draft.spaceDetail->structureData;
    QStringList out;
    if (!doc)
        return out;
    for (const auto& w : doc->widgets) {
        if (w->type != WidgetType::video || !w->videoWidget)
            continue;
        const auto& v = *w->videoWidget;
        if (!v.videoUrl.value_or(QString()).isEmpty())
            continue;
        const QString local = v.videoLocalFile.value_or(QString());
        if (local.isEmpty() || !QFileInfo(local).isFile())
            continue;
        // the document comes from outside: only our own cache files may go
        if (isInsideFolders(local, folders))
            out << local;
    }
    return out;
}

void HomeDesktopLogic::discardDraft() {
    SpService* sp = Get::find<SpService>();
    if (!sp)
        return;
    const auto read = CardDocumentReader::readDraft(sp->getString(SpKeys::kCardEditDraft).toUtf8());
    if (read.ok()) {
        const QStringList folders = m_deps.cacheFolders();
        for (const QString& f : discardableVideos(*read.value, folders))
            QFile::remove(f);
    }
    startDetached(sp->remove(SpKeys::kCardEditDraft), QStringLiteral("remove kCardEditDraft"));
}
