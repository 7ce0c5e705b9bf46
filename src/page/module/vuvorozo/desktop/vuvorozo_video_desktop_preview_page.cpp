/*
 * Shows a small dialog that runs a video export, with a still picture of the card beside the
 * title, hint, progress bar and status. open() puts the page on the overlay, the first showEvent()
 * schedules the export, and listeners carry its progress and texts to refreshValues(). The close
 * icon, a dismissed overlay, the editor's end and the destructor all cancel the export, so one
 * close can call cancel() more than once.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_video_desktop_preview_page.h"

#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog_route.h"
#include "widget/dynamic_box/card_capture.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/ui_assets.h"
#include "widget/ui_box.h"
#include "widget/ui_custom_linear_progress_indicator.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The card as the export will show it, fitted into the preview frame: background, then the
// layers (video elements by their covers).
class VideoExportPreviewFrame : public QWidget {
public:
    VideoExportPreviewFrame(QImage card, QWidget* parent)
        : QWidget(parent)
        , m_card(std::move(card)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // a white card must still show where it ends
        p.fillRect(rect(), QColor(0xF1, 0xF2, 0xF4));
        // The page renders no card when it has no editor; the grey ground then stands alone.
        if (m_card.isNull())
            return;
        // Scaled to fit whole and centred: a card of 800 x 400 in a frame of 100 x 100 becomes 100
        // x 50 and starts 25 from the top.
        const QSizeF fitted = QSizeF(m_card.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                            fitted);
        p.setClipRect(rect());
        p.drawImage(target, m_card);
    }

private:
    QImage m_card;
};
} // namespace

VuvorozoVideoDesktopPreviewPage::VuvorozoVideoDesktopPreviewPage(VuvorozoEditDeskTopLogic* editor,
                                                                 QString durationText,
                                                                 std::vector<VideoLayer> layers,
                                                                 bool superDefinition, VideoExportDeps deps,
                                                                 QWidget* parent)
    : Page(parent)
    , m_editor(editor)
    , m_tag(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName(QStringLiteral("VuvorozoVideoDesktopPreviewPage"));
    QPointer<VuvorozoVideoDesktopPreviewPage> self(this);
    // Lets the export close this page when the caller gave no way to do so. It has to be set
    // before deps is moved into the export below.
    if (!deps.closeDialog)
        deps.closeDialog = [self] {
            if (self)
                self->closeSelf();
        };
    m_export = new VuvorozoVideoExportLogic(editor, std::move(durationText), std::move(layers),
                                            superDefinition, std::move(deps), this);
    m_export->progress.listen(this, [this] { refreshValues(); });
    m_export->statusText.listen(this, [this] { refreshValues(); });
    m_export->hintText.listen(this, [this] { refreshValues(); });
    if (editor) {
        // the editor closing takes the export with it
        connect(editor, &QObject::destroyed, this, [self] {
            if (self)
                self->pressClose();
        });
        const VuvorozoEditDeskTopState& s = editor->state();
        // Brings the card's longer side down to at most four times kPreviewSide and never enlarges
        // it. If kPreviewSide were 100, a side of 1600 would give 0.25 and one of 300 would give
        // 1. The 1.0 within max keeps the divisor above zero for a card without a size.
        const double scale =
            std::min(1.0, kPreviewSide * 4 / std::max({s.templateInfo.width, s.templateInfo.height, 1.0}));
        RenderContext ctx = CardCapture::contextOf(*editor);
        ctx.scale = scale;
        m_preview = CardRenderer::render(s.templateInfo, ctx);
    }
    // Has to come last: build() reads the export's title and hands m_preview to the frame, so both
    // must be there.
    rebuild();
}

VuvorozoVideoDesktopPreviewPage::~VuvorozoVideoDesktopPreviewPage() {
    // the window or the overlay went without asking: nothing keeps running
    if (m_export)
        m_export->cancel();
}

VuvorozoVideoDesktopPreviewPage* VuvorozoVideoDesktopPreviewPage::open(VuvorozoEditDeskTopLogic* editor,
                                                                       QString durationText,
                                                                       std::vector<VideoLayer> layers,
                                                                       bool superDefinition,
                                                                       VideoExportDeps deps) {
    // Tested before anything is made, so a null result leaves no page and no export behind.
    if (!OverlayHost::instance())
        return nullptr;
    auto* page = new VuvorozoVideoDesktopPreviewPage(editor, std::move(durationText), std::move(layers),
                                                     superDefinition, std::move(deps));
    QPointer<VuvorozoVideoDesktopPreviewPage> guard(page);
    OverlayOptions o = DialogRoute::defaults();
    o.tag = page->m_tag;
    // a tap beside it closes it like the icon
    o.onDismissed = [guard] {
        if (guard && guard->m_export)
            guard->m_export->cancel();
    };
    DialogRoute::show(page, o);
    // Returned through the guard, so a page deleted while it was being shown comes back as null
    // and not as a dangling pointer.
    return guard;
}

// The export is a child of this page, so it is told to stop before the close takes the page away.
void VuvorozoVideoDesktopPreviewPage::pressClose() {
    if (m_export)
        m_export->cancel();
    closeSelf();
}

void VuvorozoVideoDesktopPreviewPage::closeSelf() {
    OverlayHost* host = OverlayHost::instance();
    // The tag is a UUID made for this page, so dismissing by it cannot hit another dialog. A page
    // that the overlay does not show deletes itself, and deleteLater() lets the signal handler
    // that led here return first.
    if (host && host->isShowing(m_tag))
        host->dismissTag(m_tag);
    else
        deleteLater();
}

void VuvorozoVideoDesktopPreviewPage::showEvent(QShowEvent* e) {
    Page::showEvent(e);
    // A widget can be shown again after being hidden; the flag keeps a second show from scheduling
    // the export twice.
    if (m_firstFrame)
        return;
    m_firstFrame = true;
    QPointer<VuvorozoVideoExportLogic> run = m_export;
    // The timer is bound to the page and lapses with it. Whether the export is settled is asked
    // only after the delay, so one that ended in the meantime is not started.
    QTimer::singleShot(kStartDelayMs, this, [run] {
        if (run && !run->isSettled())
            startDetached(run->exportVideo(), QStringLiteral("video export"));
    });
}

void VuvorozoVideoDesktopPreviewPage::build() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new UiBox(UiDecorations::whiteRound8(), this);
    box->setFixedSize(Wi(420), Wi(160));
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(Wi(20), Wi(24), Wi(20), Wi(24));
    row->setSpacing(Wi(16));
    auto* preview = new VideoExportPreviewFrame(m_preview, box);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedSize(Wi(kPreviewSide), Wi(kPreviewSide));
    row->addWidget(preview, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(Wi(8));
    auto* titleRow = new QHBoxLayout;
    // Read once per build: unlike the hint, the status and the bar, the title is not touched by
    // refreshValues().
    auto* title =
        new UiLabel(m_export ? m_export->title() : QString(), UiTextStyles::textBlack16MediumStyle(), box);
    title->setObjectName(QStringLiteral("title"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    m_close = closeIconButton(QStringLiteral("close"), 0, box);
    connect(m_close, &QAbstractButton::clicked, this, &VuvorozoVideoDesktopPreviewPage::pressClose);
    titleRow->addWidget(m_close, 0, Qt::AlignTop);
    col->addLayout(titleRow);
    m_hint = new UiLabel(QString(), UiTextStyles::textBlack12Style(), box);
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setWordWrap(true);
    col->addWidget(m_hint);
    col->addStretch(1);
    m_bar = new UiCustomLinearProgressIndicator(0, QColor(0xF1, 0xF2, 0xF4), {ThemeConfig::primaryColor()},
                                                W(3), box);
    m_bar->setFixedHeight(Wi(6));
    col->addWidget(m_bar);
    m_status = new UiLabel(QString(), UiTextStyles::textBlack12Style(), box);
    m_status->setObjectName(QStringLiteral("status"));
    col->addWidget(m_status, 0, Qt::AlignRight);
    row->addLayout(col, 1);
    // The hint, status and bar were made blank above. This fills in what the export holds now, so
    // a rebuild in the middle of an export does not show an empty state until the next change.
    refreshValues();
}

void VuvorozoVideoDesktopPreviewPage::refreshValues() {
    if (!m_export)
        return;
    // The constructor attaches the listeners before the first build, so a value may arrive while
    // these widgets do not exist yet; each is tested on its own.
    if (m_hint)
        m_hint->setText(m_export->hintText.value());
    if (m_status)
        m_status->setText(m_export->statusText.value());
    if (m_bar)
        m_bar->setValue(m_export->progress.value());
}
