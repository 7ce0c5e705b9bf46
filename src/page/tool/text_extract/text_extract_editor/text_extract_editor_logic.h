#pragma once
// The song-list editor's controller, shared by the desktop view and the phone page. The editor
// text lives here (state.data); views mirror it in their text field: a keystroke comes in through
// onTextChanged, and every operation that rewrites the text announces kText.
#include "common/base/logic.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_state.h"

#include <QVariant>
#include <functional>
#include <optional>

// What the controller needs from outside; every empty member gets the app's default.
struct TextExtractEditorActions {
    std::function<void(const QString&)> toast;             // UiHooks::toast
    std::function<std::optional<QString>()> clipboardText; // plain text, none when it holds none
    std::function<void(const QString&)> setClipboardText;  // plain text
    // The route's arguments when the editor runs as a route page; empty for the desktop view.
    std::function<QVariant()> routeArguments;
};

class TextExtractEditorLogic : public Logic {
    Q_OBJECT
public:
    // Refresh keys: the text field's content, the line counter, the sort options (and the
    // panel corners under them); an empty list is everything.
    static inline const QString kText = QStringLiteral("text");
    static inline const QString kCounter = QStringLiteral("counter");
    static inline const QString kSortBar = QStringLiteral("sortBar");
    // The desktop view's registry tags.
    static inline const QString kTagExtract = QStringLiteral("songExtract0");
    static inline const QString kTagSort = QStringLiteral("songSort1");
    static QString tagForType(const QString& type) {
        return type == QLatin1String("0") ? kTagExtract : kTagSort;
    }

    explicit TextExtractEditorLogic(std::optional<QString> argumentsData = std::nullopt,
                                    std::optional<QString> argumentsType = std::nullopt,
                                    TextExtractEditorActions deps = {}, QObject* parent = nullptr);

    TextExtractEditorState state;

    void onReady() override;

    void sort();
    void sortL2S();
    void sortS2L();
    void sortA2Z();
    void sortZ2A();
    void removeDuplicates();
    void autoNewLine();
    void onCopy();
    void onPaste();
    void onClear();

    // A keystroke: the field's whole text.
    void onTextChanged(const QString& text);
    void toggleSortBar();
    void closeSortBar();
    // Runs a menu entry's action (the phone page's bottom bar).
    void runMenu(BottomMenu menu);

    // The variant's menu list.
    static std::vector<MenuEntity> menusFor(const QString& type);
    int lineCount() const;

private:
    void setText(const QString& text);
    QVariantMap routeMap() const;

    std::optional<QString> m_argumentsData;
    std::optional<QString> m_argumentsType;
    TextExtractEditorActions m_deps;
};

// Registers the phone route's controller (no tag); the route table hands over its arguments.
struct TextExtractEditorBinding {
    static void dependencies(QVariant routeArguments, TextExtractEditorActions deps = {});
};
