/*
 * Shows what a share code contains in a bottom sheet and offers to save it. open() puts the dialog
 * on the overlay; its constructor finds or registers the receive logic for the code, and build()
 * stacks sharer, preview, facts and the two buttons from that logic's detail. The preview is
 * layered: a body chosen by the share's type fills the box, and an overlay painting gradient,
 * badge and title lies on top. Saving is left to the logic, so the widgets here only read its
 * state.
 */
#include "page/module/space/space_share/space_share_receive_dialog.h"

#include "common/utils/string_util.h"
#include "page/module/space/space_detail/space_assets_detail_desktop_page.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_share/space_share_receive_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/dialog_action_button.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_spinner.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
const QColor kReceiveLine(0xF2, 0xF2, 0xF6);

UiLabel* receivePlainLabel(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* label = new UiLabel(QString(), style, parent);
    // The format goes in before the text, so a nickname or fact value that looks like HTML is
    // shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* receiveLine(double height, QWidget* parent) {
    auto* line = new QWidget(parent);
    // 0.5 units can round to nothing, so the line is held at one pixel or more.
    line->setFixedHeight(qMax(1, Wi(height)));
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, kReceiveLine);
    line->setPalette(pal);
    return line;
}

// The 197-high preview box: rounded, the body inside, then the gradient, badge and title.
class ReceivePreviewBox : public QWidget {
public:
    ReceivePreviewBox(bool gradient, QWidget* parent)
        : QWidget(parent)
        , m_gradient(gradient) {
        setObjectName(QStringLiteral("previewBox"));
        setFixedHeight(Wi(197));
    }
    QWidget* overlay = nullptr; // badge and title, kept above the body

protected:
    // Each direct child widget gets the full rectangle, in place of a layout, so body and overlay
    // cover each other exactly. A child added later stays unplaced until the next resize.
    void resizeEvent(QResizeEvent*) override {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), W(10), W(10));
        // A mask cuts the child widgets as well, the video included, which rounding the painted
        // ground alone would not do.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        for (QObject* o : children())
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setGeometry(rect());
        if (overlay)
            overlay->raise();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xF8, 0xF8, 0xFA));
    }

public:
    bool gradient() const { return m_gradient; }

private:
    bool m_gradient;
};

// The gradient (transparent to 25 % black), the extension badge and the title over the preview.
class ReceiveOverlay : public QWidget {
public:
    ReceiveOverlay(bool gradient, QString badge, std::optional<QString> title, QWidget* parent)
        : QWidget(parent)
        , m_gradient(gradient)
        , m_badge(std::move(badge))
        , m_title(std::move(title)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("previewOverlay"));
        // what it draws, readable without a grab
        setProperty("gradient", m_gradient);
        setProperty("badge", m_badge);
        // A missing title leaves the property unset, which differs from a title that is there but
        // empty.
        if (m_title)
            setProperty("title", *m_title);
    }
    bool hasGradient() const { return m_gradient; }
    const QString& badge() const { return m_badge; }
    const std::optional<QString>& title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_gradient) {
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(0, 0, 0, 0));
            g.setColorAt(1, QColor(0, 0, 0, 64));
            p.fillRect(rect(), g);
        }
        if (!m_badge.isEmpty()) {
            QFont f = UiTextStyles::textWhite10StyleMedium().toFont(font());
            // QFont takes only pixel sizes above 0, so a very small scale is held at 1.
            f.setPixelSize(qMax(1, qRound(sp(10))));
            p.setFont(f);
            const int tw = QFontMetrics(f).horizontalAdvance(m_badge);
            // The pill grows leftwards from a right margin of 11, with 6 units beside the text on
            // each side. At scale 1, width 347 and text width 24 it is 36 wide, from x 300 to 336.
            const QRectF box(width() - W(11) - (tw + W(12)), W(11), tw + W(12), W(16));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 64));
            p.drawRoundedRect(box, W(8), W(8));
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, m_badge);
        }
        if (m_title) {
            QFont f = UiTextStyles::textWhite12MediumStyle().toFont(font());
            f.setPixelSize(qMax(1, qRound(sp(12))));
            p.setFont(f);
            p.setPen(Qt::white);
            const QFontMetrics fm(f);
            const QString text = fm.elidedText(*m_title, Qt::ElideRight, int(width() - W(20)));
            // drawText takes the baseline here, so the descent is added to the margin of 10: at
            // scale 1, height 197 and descent 3 the baseline is at 184.
            p.drawText(QPointF(W(10), height() - W(10) - fm.descent()), text);
        }
    }

private:
    bool m_gradient;
    QString m_badge;
    std::optional<QString> m_title;
};

// The facts: labels and values placed by their left edge and top in design units.
class ReceiveFacts : public QWidget {
public:
    // Places its labels absolutely, without a layout, so the height must come from the caller and
    // be enough for the lowest fact.
    ReceiveFacts(QList<SpaceShareFact> facts, int height, QWidget* parent)
        : QWidget(parent)
        , m_facts(std::move(facts)) {
        setObjectName(QStringLiteral("factsBox"));
        setFixedHeight(Wi(height));
        auto* icon =
            SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/common/warn_round.svg"), 15, this);
        icon->move(0, Wi(11));
        for (const SpaceShareFact& f : m_facts) {
            auto* label = receivePlainLabel(f.label, UiTextStyles::text66666aAnd12Style(), this);
            label->move(Wi(f.x), Wi(f.y));
            auto* value = receivePlainLabel(f.value, UiTextStyles::textBlack12Style(), this);
            value->setObjectName(QStringLiteral("fact:") + f.label);
            // Values start 48 units right of their label's left edge, whatever the label's width:
            // a fact at x 20 has its value at 68.
            value->move(Wi(f.x + 48), Wi(f.y));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, height() - W(0.5), width(), W(0.5)), kReceiveLine);
    }

private:
    QList<SpaceShareFact> m_facts;
};
} // namespace

SpaceShareReceiveDialog::SpaceShareReceiveDialog(SpaceShareDetailEntity detail,
                                                 std::shared_ptr<const SpaceActions> deps, QWidget* parent)
    : Page(parent) {
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("spaceShareReceiveDialog"));
    // Read before detail is moved into the controller below; afterwards the code could be gone.
    const QString tag = detail.share ? detail.share->code.value_or(QString()) : QString();
    // one controller per code: a sheet opened again for it finds the one still registered
    m_logic = Get::find<SpaceShareReceiveLogic>(tag);
    // When a controller is found, the detail and deps passed in are dropped and the sheet shows
    // the state that controller already holds.
    if (!m_logic)
        m_logic = &Get::put<SpaceShareReceiveLogic>(
            std::make_unique<SpaceShareReceiveLogic>(std::move(detail), std::move(deps)), tag);
    setLogic(m_logic);
    rebuild();
}

void SpaceShareReceiveDialog::open(SpaceShareDetailEntity detail, std::shared_ptr<const SpaceActions> deps,
                                   std::function<void()> onClosed) {
    OverlayOptions o = DialogRoute::defaults();
    o.onDismissed = std::move(onClosed);
    // The builder moves its captures into the dialog, so it is good for one call; it is mutable
    // for the same reason.
    DialogRoute::showBottomSheet(
        [detail = std::move(detail), deps = std::move(deps)]() mutable -> QWidget* {
            return new SpaceShareReceiveDialog(std::move(detail), std::move(deps));
        },
        {}, o);
}

SpaceShareReceiveLogic* SpaceShareReceiveDialog::receiveLogic() const {
    return m_logic;
}

QAbstractButton* SpaceShareReceiveDialog::control(const QString& name) const {
    return findChild<QAbstractButton*>(name);
}

QSize SpaceShareReceiveDialog::sizeHint() const {
    // Asks for unlimited width, so the sheet takes what its host allows, while the height comes
    // from the content.
    return QSize(QWIDGETSIZE_MAX, Page::sizeHint().height());
}

void SpaceShareReceiveDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double r = W(14);
    QPainterPath path;
    // The rectangle reaches r below the widget, so the lower round corners are cut off and only
    // the top ones show: with r 14 and height 500 they lie between 500 and 514.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
    p.drawPath(path);
}

void SpaceShareReceiveDialog::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(14), 0, Wi(14), 0);
    col->setSpacing(0);
    if (!m_logic)
        return;
    col->addWidget(buildSharer(this));
    col->addWidget(receiveLine(0.5, this));
    auto* title = new UiLabel(QStringLiteral("分享内容"), UiTextStyles::textBlack14MediumStyle(), this);
    title->setFixedHeight(Wi(47));
    col->addWidget(title);
    col->addWidget(buildPreview(this));
    col->addWidget(buildFacts(this));

    auto* bar = new QWidget(this);
    bar->setFixedHeight(Wi(72));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(Wi(13));
    // Cancel goes straight to DialogRoute::back, while the save button below calls the logic;
    // equal stretches share the bar's width between them.
    auto* cancel = dialogActionButton({QStringLiteral("取消"), UiButtonStyle::outlinedButtonD5d5daR6(),
                                       UiTextStyles::textBlack15MediumStyle(), 48, 0, QStringLiteral("取消")},
                                      bar, this, &DialogRoute::back);
    bl->addWidget(cancel, 1);
    auto* save =
        dialogActionButton({QStringLiteral("保存为我的"), UiButtonStyle::themeButtonStyle(),
                            UiTextStyles::textWhite15MediumStyle(), 48, 0, QStringLiteral("保存为我的")},
                           bar, m_logic.data(), &SpaceShareReceiveLogic::saveShare);
    bl->addWidget(save, 1);
    col->addWidget(bar);
}

// A share can lack its user or a field of it; each gap becomes an empty text or an avatar without
// a URL, and the row keeps its height of 84.
QWidget* SpaceShareReceiveDialog::buildSharer(QWidget* parent) {
    const SpaceShareDetailEntity& d = m_logic->state.detail;
    auto* row = new QWidget(parent);
    row->setFixedHeight(Wi(84));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(Wi(12));
    const QString avatar = d.shareUser ? d.shareUser->avatarUrl.value_or(QString()) : QString();
    UiLoadImage::Args a;
    a.width = W(48);
    a.height = W(48);
    a.radius = W(24);
    if (!avatar.isEmpty()) {
        a.url = StringUtil::thumbnail(StringUtil::oss(avatar));
        a.loadType = LoadType::network;
    }
    auto* image = new UiLoadImage(a, row);
    image->setObjectName(QStringLiteral("avatar"));
    image->setFixedSize(Wi(48), Wi(48));
    rl->addWidget(image);
    // The label starts empty because the name is cut with the label's own font metrics. 160 units
    // is a fixed limit, not the width the layout later gives.
    auto* name = receivePlainLabel(QString(), UiTextStyles::textBlack14MediumStyle(), row);
    name->setObjectName(QStringLiteral("nickname"));
    const QString nickname = d.shareUser ? d.shareUser->nickname.value_or(QString()) : QString();
    name->setText(name->fontMetrics().elidedText(nickname, Qt::ElideRight, Wi(160)));
    rl->addWidget(name, 1);
    TextStyle grey = UiTextStyles::textBlack12Style();
    grey.color = QColor(0x99, 0x99, 0x9A);
    auto* when = receivePlainLabel(
        QStringLiteral("分享于 ") +
            SpaceShareReceiveLogic::dateText(d.share ? d.share->createdAt : std::optional<QString>()),
        grey, row);
    when->setObjectName(QStringLiteral("sharedAt"));
    rl->addWidget(when);
    return row;
}

QWidget* SpaceShareReceiveDialog::buildPreview(QWidget* parent) {
    // kind may be empty, and comparing an empty optional with a value gives false, so all three
    // flags are then false.
    const std::optional<SpaceEnum> kind = m_logic->kind();
    const bool font = kind == SpaceEnum::space_asset_font;
    const bool video = kind == SpaceEnum::space_asset_video;
    const bool work = kind == SpaceEnum::space_template;
    // Fonts, videos and a share without a type go without the gradient; other types have it.
    auto* box = new ReceivePreviewBox(kind && !font && !video, parent);
    if (!kind)
        return box; // a share without a type: nothing to preview
    buildBody(box);
    QString badge;
    // Stays unset for a font, so no title is drawn; another asset without a title gets an empty
    // one.
    std::optional<QString> title;
    if (const ShareRelation* r = m_logic->relation()) {
        if (!font)
            badge = SpaceShareReceiveLogic::extensionText(r->fileName.value_or(QString()));
        if (!font)
            title = r->title.value_or(QString());
    } else if (const TemplateDetailEntity* w = m_logic->work()) {
        title = w->title.value_or(QString());
    }
    if (work)
        badge.clear();
    box->overlay = new ReceiveOverlay(box->gradient(), badge, title, box);
    return box;
}

// The area is a child of box, which sizes it, so the caller need not place the returned widget. An
// image or font without a relation leaves the area empty, whereas a work without data still gets
// an image widget, only without a URL.
QWidget* SpaceShareReceiveDialog::buildBody(QWidget* box) {
    const SpaceShareReceiveState& s = m_logic->state;
    const double screen = ScreenUtil::instance().logicalSize().width();
    auto* area = new QWidget(box);
    area->setObjectName(QStringLiteral("previewBody"));
    auto* al = new QVBoxLayout(area);
    al->setContentsMargins(0, 0, 0, 0);
    auto spinner = [area] {
        auto* ring = new UiSpinner(ThemeConfig::primaryColor(), W(3), area);
        ring->setFixedSize(Wi(28), Wi(28));
        return ring;
    };
    const ShareRelation* r = m_logic->relation();
    // Reached only when kind() has a value, as buildPreview() returns earlier otherwise.
    switch (s.shareType) {
    case SpaceEnum::space_asset_image: {
        if (!r)
            break;
        UiLoadImage::Args a;
        a.url = StringUtil::oss(r->fileUrl.value_or(QString()));
        a.loadType = LoadType::network;
        a.fit = BoxFit::fitWidth;
        a.width = screen;
        a.progressIndicator = spinner();
        al->addWidget(new UiLoadImage(a, area), 0, Qt::AlignCenter);
        break;
    }
    case SpaceEnum::space_asset_video: {
        // The controller is not touched until videoReady is set. Until then, or if it yields no
        // widget, the spinner stands in its place.
        QWidget* player =
            s.videoReady ? SpaceAssetsDetailDesktopPage::videoWidget(s.videoController.get()) : nullptr;
        if (player) {
            QWidget* video = keep(QStringLiteral("video"), area, [player](QWidget* host) {
                player->setParent(host);
                return player;
            });
            // QWidget::setParent() hides the widget it moves, so it has to be shown again.
            video->show();
            al->addWidget(video);
        } else {
            al->addWidget(spinner(), 0, Qt::AlignCenter);
        }
        break;
    }
    case SpaceEnum::space_asset_font: {
        if (!r)
            break;
        UiLoadImage::Args a;
        a.url = StringUtil::oss(r->coverUrl.value_or(QString()));
        a.loadType = LoadType::network;
        a.fit = BoxFit::fitWidth;
        // A font's cover takes two thirds of the screen: 260 of 390 units.
        a.width = screen / 1.5;
        al->addWidget(new UiLoadImage(a, area), 0, Qt::AlignCenter);
        break;
    }
    case SpaceEnum::space_template: {
        const TemplateDetailEntity* w = m_logic->work();
        UiLoadImage::Args a;
        const QString url = w ? w->thumbnailUrl.value_or(QString()) : QString();
        if (!url.isEmpty()) {
            a.url = StringUtil::thumbnail(StringUtil::oss(url));
            a.loadType = LoadType::network;
            a.progressIndicator = spinner();
        }
        a.fit = BoxFit::fitWidth;
        a.width = screen;
        al->addWidget(new UiLoadImage(a, area), 0, Qt::AlignCenter);
        break;
    }
    default: // audio: an empty box
        break;
    }
    return area;
}

QWidget* SpaceShareReceiveDialog::buildFacts(QWidget* parent) {
    const std::optional<SpaceEnum> kind = m_logic->kind();
    // Fonts and works get the 37 high block, other types the 58 high one; so does a share without
    // a type, as both comparisons are false then.
    const bool short_ = kind == SpaceEnum::space_asset_font || kind == SpaceEnum::space_template;
    return new ReceiveFacts(SpaceShareReceiveLogic::facts(m_logic->state.detail), short_ ? 37 : 58, parent);
}
