/*
 * Builds the menu of the main window as plain data and holds what the window currently shows.
 * Static builders assemble groups from entries that pair a title with a value and an icon path.
 * The template and tool groups go straight into the menu list, while the personal and admin groups
 * are kept beside it, ready to be added. The entry's value, not its title, is the key by which the
 * current tab is read.
 */
#pragma once
// The main window's menu, current entry and search box.
#include "common/base/rx.h"
#include "model/asset/tag_entity.h"

#include <vector>

// A group of the left menu: its title ("tab") and its entries ("child").
struct HomeMenuGroup {
    QString tab;
    std::vector<TagEntity> child;
};

struct HomeDesktopState {
    // The text of the app-bar search box (the view's field mirrors it).
    struct TextEditingController {
        // A plain string, so writing or clearing it notifies no listener.
        QString text;
        void clear() { text.clear(); }
    };

    static TagEntity entry(const QString& name, const QString& value, const QString& coverUrl) {
        TagEntity t;
        t.name = name;
        t.value = value;
        t.coverUrl = coverUrl;
        return t;
    }
    // Paths are relative to the svg folder: "home/icon_sort.svg" becomes
    // "assets/images/svg/home/icon_sort.svg".
    static QString svg(const char* path) {
        return QStringLiteral("assets/images/svg/") + QLatin1String(path);
    }

    static HomeMenuGroup templateGroup() {
        return {QStringLiteral("模板中心"),
                {entry(QStringLiteral("卡片"), QStringLiteral("card"), svg("home/desktop/icon_tab_card.svg")),
                 entry(QStringLiteral("歌单"), QStringLiteral("song"), svg("home/desktop/icon_tab_song.svg")),
                 entry(QStringLiteral("海报"), QStringLiteral("poster"),
                       svg("home/desktop/icon_tab_poster.svg"))}};
    }
    // These values must equal the names in ToolsNames, or fromName() finds no tool for the entry.
    static HomeMenuGroup toolGroup() {
        return {QStringLiteral("工具箱"),
                {entry(QStringLiteral("素材提取"), QStringLiteral("video_extraction"),
                       svg("home/desktop/icon_tab_video_extraction.svg")),
                 entry(QStringLiteral("歌单识别"), QStringLiteral("text_extraction"),
                       svg("home/icon_text_extraction.svg")),
                 entry(QStringLiteral("歌单排序"), QStringLiteral("sort"), svg("home/icon_sort.svg")),
                 entry(QStringLiteral("智能抠图"), QStringLiteral("matting"),
                       svg("home/desktop/icon_tab_matting.svg")),
                 entry(QStringLiteral("图片拼接"), QStringLiteral("saw_puzzle"),
                       svg("home/icon_saw_puzzle.svg"))}};
    }
    // "create_canvas" is also a ToolsNames name, although its entry sits in this group and not
    // among the tools.
    static HomeMenuGroup makePersonalGroup() {
        return {QStringLiteral("个人中心"),
                {entry(QStringLiteral("我的空间"), QStringLiteral("space"),
                       svg("home/desktop/icon_tab_space.svg")),
                 entry(QStringLiteral("我的素材"), QStringLiteral("space_source"),
                       svg("home/desktop/tab_source.svg")),
                 entry(QStringLiteral("新建画布"), QStringLiteral("create_canvas"),
                       svg("home/create_canvas.svg"))}};
    }
    static HomeMenuGroup makeAdminGroup() {
        return {QStringLiteral("管理中心"),
                {entry(QStringLiteral("上传模板"), QStringLiteral("uploadTemplate"),
                       svg("card/icon_upload_template.svg")),
                 entry(QStringLiteral("看点管理"), QStringLiteral("articles"),
                       svg("home/desktop/icon_tab_articles_manage.svg")),
                 entry(QStringLiteral("作品统计"), QStringLiteral("space_preview"),
                       svg("home/desktop/tab_stats.svg"))}};
    }

    Rx<bool> showSearch{true};
    TextEditingController searchController;
    Rx<QString> searchText;
    // Starts on the value "card", the same as the first entry of templateGroup(). It is a separate
    // object without an icon, so compare by value and not by cover.
    TagEntity currentTab = entry(QStringLiteral("卡片"), QStringLiteral("card"), {});
    HomeMenuGroup adminGroup = makeAdminGroup();
    HomeMenuGroup personalGroup = makePersonalGroup();
    // Vector order is group order: templates, then tools.
    std::vector<HomeMenuGroup> menuList{templateGroup(), toolGroup()};

    // An entry without a value reads as an empty string, so callers need no check of the optional.
    QString currentValue() const { return currentTab.value.value_or(QString()); }
};
