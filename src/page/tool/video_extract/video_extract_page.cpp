/*
 * Puts together the phone page where a share link is pasted and handed to VideoExtractLogic, and
 * keeps the two in step. The binding registers the logic, and the page looks it up whenever it
 * needs it. Typed text runs from the field through linkField's change handler to onLinkChanged();
 * text changed by the logic comes back as a kLink update, which onUpdated() passes to applyLink().
 * Focus goes both ways too: eventFilter() reports it and linkFocusDropped takes it away.
 */
#include "page/tool/video_extract/video_extract_page.h"

#include "common/base/task_guard.h"
#include "page/tool/tool_routes.h"
#include "page/tool/view_parts/phone_tool_parts.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_colors.h"
#include "widget/page_parts.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString kVideoExtractPlaceholder = QStringLiteral("请粘贴相关平台的视频或图片素材的分享链接到此文本框");
}

void VideoExtractBinding::dependencies(ToolFlowActions deps) {
    // Has to come before the move below: once deps has gone into the logic, a missing toNamed can
    // no longer be filled in here.
    PhoneToolParts::routeThroughRouter(deps);
    Get::put<VideoExtractLogic>(std::make_unique<VideoExtractLogic>(std::move(deps)));
}

VideoExtractPage::VideoExtractPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("VideoExtractPage"));
    setLogic(logicAs<VideoExtractLogic>());
    // The page as context object ends the connection when the page is destroyed. m_link is tested
    // inside the handler because it is null until build() has run.
    if (VideoExtractLogic* logic = videoExtractLogic())
        connect(logic, &VideoExtractLogic::linkFocusDropped, this, [this] {
            if (m_link)
                m_link->clearFocus();
        });
}

QPlainTextEdit* VideoExtractPage::linkField() const {
    return m_link;
}

// Looked up on each call, not cached, and possibly null, so callers test the result first.
VideoExtractLogic* VideoExtractPage::videoExtractLogic() const {
    return logicAs<VideoExtractLogic>();
}

// May run again for a new scale. Everything but the kept field is made anew, and the QPointer
// members are pointed at the new widgets.
void VideoExtractPage::build() {
    VideoExtractLogic* logic = videoExtractLogic();

    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = PhoneToolParts::scrollBody(&col);
    col->setContentsMargins(Wi(14), 0, Wi(14), Wi(14));
    col->addSpacing(Wi(12));
    auto* banner = new PhoneToolParts::TutorialBanner(QStringLiteral("如何获取链接？点击查看"));
    connect(banner, &QAbstractButton::clicked, this, [this] {
        if (VideoExtractLogic* l = videoExtractLogic())
            l->toHelperCenterPage();
    });
    m_banner = banner;
    col->addWidget(banner);
    col->addSpacing(Wi(12));

    BoxDecoration card;
    card.color = Qt::white;
    card.radii = CornerRadii::all(W(8));
    auto* box = new UiBox(card);
    box->setObjectName(QStringLiteral("linkBox"));
    box->setFixedHeight(Wi(141));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    // kept: a rebuild (a new scale) keeps the text, caret and undo steps
    m_link = keep(QStringLiteral("link"), box, [this, logic](QWidget* p) {
        auto* field = ToolViewParts::linkField(
            kVideoExtractPlaceholder, logic ? logic->linkController : QString(),
            [this](const QString& allowed) {
                if (VideoExtractLogic* l = videoExtractLogic())
                    l->onLinkChanged(allowed);
            },
            p);
        // A transparent field lets the white rounded card behind it show through.
        field->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;}"));
        // Brings the field's focus events to eventFilter().
        field->installEventFilter(this);
        return field;
    });
    // Stands outside the factory so that a field kept across a rebuild is styled again as well.
    UiLabel::apply(m_link, UiTextStyles::textBlack14Style());
    bl->addWidget(m_link);
    col->addWidget(box);
    col->addSpacing(Wi(14));

    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(13));
    auto* paste = new UiButton(QStringLiteral("粘贴链接"), UiButtonStyle::outlinedButtonD5d5daR8(),
                               UiTextStyles::textBlack15MediumStyle());
    paste->setObjectName(QStringLiteral("paste"));
    paste->setFixedHeight(Wi(48));
    connect(paste, &QAbstractButton::clicked, this, [this] {
        if (VideoExtractLogic* l = videoExtractLogic())
            l->onPaste();
    });
    auto* extract = new UiButton(QStringLiteral("提取"), UiButtonStyle::themeButtonStyleR8(),
                                 UiTextStyles::textWhite15MediumStyle());
    extract->setObjectName(QStringLiteral("extract"));
    extract->setFixedHeight(Wi(48));
    connect(extract, &QAbstractButton::clicked, this, [this] {
        if (VideoExtractLogic* l = videoExtractLogic())
            startDetached(l->onExtract(), QStringLiteral("link extraction"));
    });
    m_paste = paste;
    m_extract = extract;
    // Equal stretch factors give both buttons the same share of the row's width.
    row->addWidget(paste, 1);
    row->addWidget(extract, 1);
    col->addLayout(row);
    col->addStretch(1);

    UiScaffold::Args a;
    a.title = ToolRoutes::videoExtractPage.title;
    a.backgroundColor = QColor::fromRgba(UiColors::panelFill);
    a.body = scroll;
    PageParts::fill(this, std::move(a));
}

void VideoExtractPage::onUpdated(const QStringList& ids) {
    // Matches only a list that holds kLink and nothing else. An empty list, or kLink next to
    // another id, takes the base class path.
    if (ids == QStringList{VideoExtractLogic::kLink}) {
        applyLink();
        return;
    }
    Page::onUpdated(ids);
}

// Equal texts end the round trip: what the user has just typed is not written back, which would
// lose the caret and the undo steps. A differing text does fire textChanged, so it passes through
// linkField's handler to onLinkChanged() once more.
void VideoExtractPage::applyLink() {
    VideoExtractLogic* logic = videoExtractLogic();
    if (!m_link || !logic || m_link->toPlainText() == logic->linkController)
        return;
    m_link->setPlainText(logic->linkController);
    // setPlainText() leaves the caret at the start, so it is moved behind the new text.
    m_link->moveCursor(QTextCursor::End);
}

bool VideoExtractPage::eventFilter(QObject* watched, QEvent* e) {
    // Only watches: FocusIn reports true, FocusOut false, and the event still goes on to the base
    // class.
    if (watched == m_link.data() && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        if (VideoExtractLogic* l = videoExtractLogic())
            l->setLinkFocused(e->type() == QEvent::FocusIn);
    return Page::eventFilter(watched, e);
}
