/*
 * Keeps the editor's text and settings and carries out the commands on them. onReady fills the
 * state from the constructor or route arguments. After that, a command that rewrites the text
 * works out the new one, mostly with SongListText, and hands it to setText, which stores it and
 * tells the views to reload. Typing comes the other way, through onTextChanged, and refreshes only
 * the counter. Toasts and the clipboard are reached through m_deps, whose gaps are filled at
 * construction, so the commands call them unchecked.
 */
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_logic.h"

#include "common/http/ui_hooks.h"
#include "page/tool/text_extract/text_extract_editor/song_list_text.h"
#include "page/tool/tools_desktop_root_view/tool_flow.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Fills only the empty members, so a caller can replace one action and keep the other defaults.
// routeArguments gets no default: it may stay empty, and its users test it first.
TextExtractEditorActions textExtractEditorActionsWithDefaults(TextExtractEditorActions d) {
    if (!d.toast)
        d.toast = [](const QString& text) { UiHooks::toast(text); };
    if (!d.clipboardText)
        d.clipboardText = &ToolFlow::clipboardText;
    if (!d.setClipboardText)
        d.setClipboardText = [](const QString& text) {
            // The clipboard needs a GUI application. With a plain QCoreApplication, or none, the
            // cast gives null and the text is dropped.
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                QGuiApplication::clipboard()->setText(text);
        };
    return d;
}

const QString kTextExtractDone = QStringLiteral("操作成功");

} // namespace

TextExtractEditorLogic::TextExtractEditorLogic(std::optional<QString> argumentsData,
                                               std::optional<QString> argumentsType,
                                               TextExtractEditorActions deps, QObject* parent)
    : Logic(parent)
    , m_argumentsData(std::move(argumentsData))
    , m_argumentsType(std::move(argumentsType))
    , m_deps(textExtractEditorActionsWithDefaults(std::move(deps))) {}

// Gives an empty map when there are no route arguments or they don't hold a map, so callers need
// only contains().
QVariantMap TextExtractEditorLogic::routeMap() const {
    return m_deps.routeArguments ? m_deps.routeArguments().toMap() : QVariantMap();
}

std::vector<MenuEntity> TextExtractEditorLogic::menusFor(const QString& type) {
    const MenuEntity removeDuplicates(BottomMenu::removeDuplicates, QStringLiteral("自动去重"),
                                      QStringLiteral("assets/images/svg/tool/remove_duplicates.svg"));
    const MenuEntity newLine(BottomMenu::newLine, QStringLiteral("自动换行"),
                             QStringLiteral("assets/images/svg/tool/auto_newline.svg"));
    const MenuEntity copy(BottomMenu::copy, QStringLiteral("复制全文"),
                          QStringLiteral("assets/images/svg/tool/copy_all.svg"));
    // Only "0" gets the sort entry, placed last; every other type gets paste and clear in front
    // instead.
    if (type == QLatin1String("0"))
        return {removeDuplicates, newLine, copy,
                MenuEntity(BottomMenu::sort, QStringLiteral("排序方式"),
                           QStringLiteral("assets/images/svg/tool/sort.svg"))};
    return {MenuEntity(BottomMenu::paste, QStringLiteral("粘贴文本"),
                       QStringLiteral("assets/images/svg/tool/extract_copy.svg")),
            MenuEntity(BottomMenu::clean, QStringLiteral("清空文本"),
                       QStringLiteral("assets/images/svg/tool/extract_clean.svg")),
            removeDuplicates, newLine, copy};
}

void TextExtractEditorLogic::onReady() {
    const QVariantMap route = routeMap();
    // A constructor argument wins over the route's. The test is for presence, not content, so an
    // empty string given there still counts and the route is not asked.
    std::optional<QString> initial = m_argumentsData;
    if (!initial && route.contains(QStringLiteral("data")))
        initial = route.value(QStringLiteral("data")).toString();
    std::optional<QString> variant = m_argumentsType;
    if (!variant && route.contains(QStringLiteral("type")))
        variant = route.value(QStringLiteral("type")).toString();

    state.showTrueButton = m_deps.routeArguments && route.contains(QStringLiteral("showTrueButton")) &&
                           route.value(QStringLiteral("showTrueButton")).toBool();
    // A missing type becomes "0", while any unknown one is treated as the sorting variant,
    // matching menusFor and tagForType.
    state.type = variant.value_or(QStringLiteral("0"));
    const bool extract = state.type == QLatin1String("0");
    state.title = extract ? QStringLiteral("歌单识别") : QStringLiteral("歌单排序");
    state.tipText =
        extract ? QStringLiteral("点击文字可以进行编辑") : QStringLiteral("请将需要排序的文本粘贴到文本框");
    state.menus = menusFor(state.type);
    state.data = initial.value_or(QString());
    // Title, tip and menus have no refresh key of their own, so this has to be a full update.
    update();
    // with no order chosen this only drops the empty lines
    if (initial)
        sort();
}

void TextExtractEditorLogic::setText(const QString& text) {
    // Stored before the update, because the views read the text back from the state.
    state.data = text;
    update({kText, kCounter});
}

int TextExtractEditorLogic::lineCount() const {
    return SongListText::lineCount(state.data);
}

void TextExtractEditorLogic::sort() {
    // Both orders are passed on, so choices add up: long to short followed by A to Z sorts with
    // lengthOrder true and letterOrder true. Each sort method replaces only its own half.
    setText(SongListText::sortLines(state.data, state.lengthOrder, state.letterOrder));
}

void TextExtractEditorLogic::sortL2S() {
    state.lengthOrder = true;
    sort();
}
void TextExtractEditorLogic::sortS2L() {
    state.lengthOrder = false;
    sort();
}
void TextExtractEditorLogic::sortA2Z() {
    state.letterOrder = true;
    sort();
}
void TextExtractEditorLogic::sortZ2A() {
    state.letterOrder = false;
    sort();
}

void TextExtractEditorLogic::removeDuplicates() {
    // Done before the empty check, so the options close even when there is no text to work on.
    closeSortBar();
    if (state.data.isEmpty())
        return;
    setText(SongListText::removeDuplicateLines(state.data));
    m_deps.toast(kTextExtractDone);
}

void TextExtractEditorLogic::autoNewLine() {
    if (state.data.isEmpty())
        return;
    setText(SongListText::breakLines(state.data));
    m_deps.toast(kTextExtractDone);
}

void TextExtractEditorLogic::onCopy() {
    closeSortBar();
    m_deps.setClipboardText(state.data);
    m_deps.toast(QStringLiteral("复制成功"));
}

void TextExtractEditorLogic::onPaste() {
    closeSortBar();
    const std::optional<QString> text = m_deps.clipboardText();
    if (!text || text->isEmpty())
        return;
    // Orders chosen for the old text must not carry over. After long to short, a paste and then A
    // to Z, only letterOrder is set.
    state.lengthOrder.reset();
    state.letterOrder.reset();
    setText(*text);
    m_deps.toast(QStringLiteral("粘贴成功"));
}

void TextExtractEditorLogic::onClear() {
    closeSortBar();
    state.lengthOrder.reset();
    state.letterOrder.reset();
    setText(QString());
}

void TextExtractEditorLogic::onTextChanged(const QString& text) {
    // Text equal to the stored one, such as an echo of setText, ends here without a refresh.
    if (text == state.data)
        return;
    state.data = text;
    // kText is left out because the field already holds this text; announcing it would write the
    // text back into the field during typing.
    update({kCounter});
}

void TextExtractEditorLogic::toggleSortBar() {
    state.showSortBar = !state.showSortBar;
    update({kSortBar});
}

void TextExtractEditorLogic::closeSortBar() {
    if (!state.showSortBar)
        return;
    state.showSortBar = false;
    update({kSortBar});
}

void TextExtractEditorLogic::runMenu(BottomMenu menu) {
    switch (menu) {
    case BottomMenu::removeDuplicates:
        removeDuplicates();
        break;
    case BottomMenu::newLine:
        autoNewLine();
        break;
    case BottomMenu::copy:
        onCopy();
        break;
    case BottomMenu::sort:
        toggleSortBar();
        break;
    case BottomMenu::paste:
        onPaste();
        break;
    case BottomMenu::clean:
        onClear();
        break;
    default:
        break;
    }
}

void TextExtractEditorBinding::dependencies(QVariant routeArguments, TextExtractEditorActions deps) {
    // Replaces any routeArguments the caller set. The constructor arguments stay unset below, so
    // onReady takes data and type from this route.
    deps.routeArguments = [args = std::move(routeArguments)] { return args; };
    Get::put<TextExtractEditorLogic>(
        std::make_unique<TextExtractEditorLogic>(std::nullopt, std::nullopt, std::move(deps)));
}
