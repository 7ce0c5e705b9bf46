/*
 * Stands in for what surrounds the main-window logic, so that its tests can run without real
 * pages, downloads or dialogs. FakeBodies builds the table the logic is constructed with and keeps
 * the controllers reachable by menu value, while HookRecorder supplies the window hooks and notes
 * the calls made through them. FakeInstaller takes the place of the media-tool set-up and can be
 * held half-way by its gate. The hooks, and the view builders of the table, capture their owner's
 * address, so these objects must outlive the logic that uses them.
 */
#pragma once
// Fakes shared by the main-window tests: body controllers, the media-tool installer and the
// window hooks.
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "gate.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_logic.h"

#include <QLabel>
#include <map>

// A menu entry of that value (its name the same).
inline TagEntity entryOf(const char* value) {
    // The value is read as Latin-1, so it should be a plain ASCII menu value; text beyond that
    // would come out garbled.
    TagEntity t;
    t.value = QString::fromLatin1(value);
    t.name = QString::fromLatin1(value);
    return t;
}

struct FakeBodyController : HomeDesktopBodyController {
    int searches = 0;
    int refreshes = 0;
    // Differs from the empty string on purpose: a page whose field was cleared holds "", one that
    // was not written to still holds this.
    QString searchText = QStringLiteral("untouched");
    // By filter index; a later call for the same index replaces the earlier tags.
    std::map<int, std::vector<TagEntity>> tags;

    void searchData() override { ++searches; }
    void setSearchText(const QString& text) override { searchText = text; }
    void onRefreshGroup() override { ++refreshes; }
    void setFilterTags(int index, const std::vector<TagEntity>& t) override { tags[index] = t; }
};

class FakeInstaller : public MediaToolInstaller {
public:
    bool present = true;
    bool answer = false;
    int presenceChecks = 0;
    int setups = 0;
    QString url;
    // closed: the set-up waits until it opens
    testkit::Gate setupGate;

    bool isPresent() override {
        ++presenceChecks;
        return present;
    }
    QCoro::Task<bool> setupWindows(QString u, ProgressCallback progress) override {
        ++setups;
        url = u;
        // Reported before the gate is reached, so a test can look at the progress display while
        // the set-up is still held.
        progress({MediaToolProgress::Phase::downloading, 100, 40});
        // Taken before the wait: changing answer while the gate is closed does not alter the
        // result of a set-up already running.
        const bool result = answer;
        // With the gate open the set-up runs through without suspending there.
        if (!setupGate.isOpen())
            co_await setupGate.pass();
        co_return result;
    }
};

struct HookRecorder {
    QStringList calls;
    QString route;
    QVariant args;
    std::function<void()> onContinue;
    std::function<void()> onDiscard;
    int draftDialogs = 0;
    int progressShown = 0;
    int progressClosed = 0;
    bool overlayOpen = false;
    // Latches: once a draft dialog has been asked for while the progress overlay was open it stays
    // true, even after the overlay closes.
    bool dialogUnderOverlay = false;
    bool routeAnswer = true;
    QStringList cacheFolders;

    // The window's side of the controller, recording every call.
    HomeDesktopActions deps() {
        HomeDesktopActions out;
        out.toNamed = [this](const QString& r, const QVariant& a) {
            calls << QStringLiteral("route:") + r;
            route = r;
            args = a;
            // The answer is read at the call, so a test can make a route fail by clearing
            // routeAnswer beforehand.
            return routeAnswer;
        };
        out.presentLoginDialog = [this] { calls << QStringLiteral("login"); };
        out.presentUserInfoDialog = [this](QWidget*) { calls << QStringLiteral("userInfo"); };
        out.joinOfficialGroup = [this](QWidget*) { calls << QStringLiteral("officialGroup"); };
        out.openCreateCanvasDialog = [this] { calls << QStringLiteral("createCanvas"); };
        out.openTemplateAddTypeDialog = [this] { calls << QStringLiteral("templateAddType"); };
        out.showDraftDialog = [this](std::function<void()> c, std::function<void()> d) {
            ++draftDialogs;
            dialogUnderOverlay = dialogUnderOverlay || overlayOpen;
            // Kept instead of being run, so the test decides when the user continues or discards,
            // and which of the two.
            onContinue = std::move(c);
            onDiscard = std::move(d);
        };
        out.showToolProgress = [this](double, const QString&) {
            ++progressShown;
            overlayOpen = true;
        };
        out.closeToolProgress = [this] {
            ++progressClosed;
            overlayOpen = false;
        };
        // Returns the list as it is at the call, so folders added after deps() are seen.
        out.cacheFolders = [this] { return cacheFolders; };
        return out;
    }
};

// The seven controlled bodies plus the tool bodies, each with its own fake.
struct FakeBodies {
    // Shared with the getters in the table. A second table() call puts new fakes here, while the
    // older table goes on using its own.
    std::map<QString, std::shared_ptr<FakeBodyController>> fakes;
    int bodiesBuilt = 0;

    std::vector<HomeDesktopBody> table(bool withViews = false) {
        std::vector<HomeDesktopBody> out;
        for (const char* v :
             {"card", "song", "poster", "space", "space_source", "space_preview", "articles"}) {
            const QString value = QString::fromLatin1(v);
            auto fake = std::make_shared<FakeBodyController>();
            fakes[value] = fake;
            HomeDesktopBody b{
                value, [fake](Get::Scope*) -> HomeDesktopBodyController* { return fake.get(); }, {}};
            // Without views the body factory stays empty, which is enough for logic tests and
            // needs no widgets.
            if (withViews)
                b.body = [this, value](QWidget* parent) -> QWidget* {
                    ++bodiesBuilt;
                    auto* l = new QLabel(value, parent);
                    // The object name carries the menu value, so a page test can tell which body
                    // is showing, for instance "body:space".
                    l->setObjectName(QStringLiteral("body:") + value);
                    return l;
                };
            out.push_back(std::move(b));
        }
        for (const char* v : {"video_extraction", "text_extraction", "matting", "sort"}) {
            const QString value = QString::fromLatin1(v);
            // Tool bodies have no controller, so they get no entry in fakes and cannot be reached
            // through operator[].
            HomeDesktopBody b{value, {}, {}, true};
            if (withViews)
                b.body = [this, value](QWidget* parent) -> QWidget* {
                    ++bodiesBuilt;
                    auto* l = new QLabel(value, parent);
                    l->setObjectName(QStringLiteral("body:") + value);
                    return l;
                };
            out.push_back(std::move(b));
        }
        return out;
    }
    // at() throws for a value that is not in the map, which includes the tool values and any value
    // before table() has been called.
    FakeBodyController& operator[](const char* v) { return *fakes.at(QString::fromLatin1(v)); }
};

inline UserModelEntity userWithRole(const QString& role) {
    UserModelEntity u;
    // An empty role leaves the field unset, so a user without a role differs from one whose role
    // is an empty string.
    if (!role.isEmpty())
        u.role = role;
    return u;
}
