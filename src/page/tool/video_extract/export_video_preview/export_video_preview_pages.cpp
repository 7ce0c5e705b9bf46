/*
 * Builds the two pages that show the video preview and ties them to one controller,
 * ExportVideoPreviewLogic, which holds the state the video area reads. The desktop page reuses the
 * controller registered in its scope or registers one itself, while the phone page only looks one
 * up and copes with none. Both constructors set m_logic first, because build() hands it to the
 * VideoPreviewArea and, on the desktop, connects the save button to it. The buttons do not touch
 * the player here: saving goes to the controller, and quitting removes the controller.
 */
#include "page/tool/video_extract/export_video_preview/export_video_preview_pages.h"

#include "page/tool/video_extract/export_video_preview/qt_preview_player.h"
#include "page/tool/video_extract/export_video_preview/video_preview_area.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QString kVideoPreviewToolTag = QStringLiteral("video_extraction");
} // namespace

std::shared_ptr<PreviewPlayer> makeQtPreviewPlayer() {
    return std::make_shared<QtPreviewPlayer>();
}

ExportVideoPreviewDesktopPage::ExportVideoPreviewDesktopPage(QVariantMap arguments, QWidget* parent,
                                                             Deps deps)
    : Page(parent)
    , m_deps(std::move(deps)) {
    setObjectName(QStringLiteral("ExportVideoPreviewDesktopPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // a controller already registered stays: the panel shows the same video again
    Get::Scope* in = scope();
    // When one is found, the arguments and the logic hooks passed to this constructor go unused,
    // so a new "filePath" reaches the preview only after the old controller was removed.
    m_logic = Get::findIn<ExportVideoPreviewLogic>(in);
    if (!m_logic) {
        // Fills in the player on a copy of the hooks and only when the caller gave none, so a fake
        // player stays in place and m_deps keeps what was passed in.
        ExportVideoPreviewActions d = m_deps.logic;
        if (!d.makePlayer)
            d.makePlayer = &makeQtPreviewPlayer;
        m_logic = &Get::put<ExportVideoPreviewLogic>(
            std::make_unique<ExportVideoPreviewLogic>(std::move(arguments), std::move(d)), {}, in);
    }
    setLogic(m_logic);
}

void ExportVideoPreviewDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(Wi(61));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(20), 0, Wi(18), 0);
    m_quit = ToolViewParts::leadingControl(QStringLiteral("退出预览"), bar);
    m_quit->setObjectName(QStringLiteral("quit"));
    connect(m_quit, &QAbstractButton::clicked, this, &ExportVideoPreviewDesktopPage::quit);
    row->addWidget(m_quit);
    row->addStretch(1);
    m_save = ToolViewParts::iconTextButton(
        QStringLiteral("下载视频"), QStringLiteral("assets/images/svg/tool/tool_download.svg"),
        UiButtonStyle::themeButtonStyle(), UiTextStyles::textWhite12Style(), QColor(Qt::white),
        QSize(Wi(102), Wi(31)), Wi(14), bar);
    m_save->setObjectName(QStringLiteral("saveVideo"));
    // The constructor left m_logic set, either found or registered. Qt drops this connection by
    // itself when the controller is destroyed.
    connect(m_save, &QAbstractButton::clicked, m_logic, &ExportVideoPreviewLogic::onSaveTap);
    row->addWidget(m_save);
    col->addWidget(bar);
    m_area = new VideoPreviewArea(m_logic, this);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(Wi(18), 0, Wi(18), Wi(20));
    body->addWidget(m_area);
    col->addLayout(body, 1);
}

void ExportVideoPreviewDesktopPage::quit() {
    if (m_deps.hideToolResult)
        m_deps.hideToolResult(kVideoPreviewToolTag);
    // m_logic is a QPointer, so it reads null when the controller is already gone and is then not
    // removed a second time.
    if (m_logic)
        Get::removeInstance(m_logic.data());
}

ExportVideoPreviewPage::ExportVideoPreviewPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("ExportVideoPreviewPage"));
    // May be null, since this page registers no controller; build() then uses the fallback title,
    // and the area shows neither picture nor controls.
    m_logic = Get::findIn<ExportVideoPreviewLogic>(scope());
    setLogic(m_logic);
}

void ExportVideoPreviewPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    UiScaffold::Args a;
    a.backgroundColor = Qt::black;
    a.appBarColor = QColor(Qt::black);
    a.backIconColor = QColor(Qt::white);
    a.title = m_logic ? m_logic->title() : QStringLiteral("生成成功");
    a.titleStyle = UiTextStyles::textWhite15MediumStyle();
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    m_area = new VideoPreviewArea(m_logic, body);
    bl->addWidget(m_area);
    a.body = body;
    col->addWidget(new UiScaffold(std::move(a), this));
}

ExportVideoPreviewLogic* ExportVideoPreviewDesktopPage::previewLogic() const {
    return m_logic;
}

VideoPreviewArea* ExportVideoPreviewDesktopPage::videoArea() const {
    return m_area;
}

QAbstractButton* ExportVideoPreviewDesktopPage::quitButton() const {
    return m_quit;
}

QAbstractButton* ExportVideoPreviewDesktopPage::saveButton() const {
    return m_save;
}

ExportVideoPreviewLogic* ExportVideoPreviewPage::previewLogic() const {
    return m_logic;
}

VideoPreviewArea* ExportVideoPreviewPage::videoArea() const {
    return m_area;
}
