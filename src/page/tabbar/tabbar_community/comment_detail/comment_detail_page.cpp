#include "page/tabbar/tabbar_community/comment_detail/comment_detail_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/widget/community_options_popover.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/content_item_model.h"
#include "page/tabbar/tabbar_community/widget/content_span_text.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/common/report_dialogs.h"
#include "widget/emoji_picker/emoji_picker.h"
#include "widget/emoji_picker/emoji_text_edit.h"
#include "widget/extend_wrap/custom_wrap.h"
#include "widget/ui_assets.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const QString kDetailAnonAvatar = QStringLiteral("assets/images/svg/community/icon_anonymous_avatar.svg");
const QString kDetailAnonTag = QStringLiteral("assets/images/svg/community/icon_anonymous_tag.svg");
const QString kDetailAvatarPlaceholder =
    QStringLiteral("assets/images/img/common/icon_avatar_placeholder2.png");

// A label (or an empty area) whose whole rectangle takes the tap.
class CommentDetailTap : public QLabel {
public:
    CommentDetailTap(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr)
        : QLabel(parent)
        , m_onTap(std::move(onTap)) {
        setTextFormat(Qt::PlainText); // user text is never rich text
        setText(text);
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// An area (holding a layout or pictures) whose whole rectangle takes the tap.
class CommentDetailTapArea : public QWidget {
public:
    CommentDetailTapArea(std::function<void()> onTap, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_onTap(std::move(onTap)) {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// A plain surface: a tap that no child took runs onTap; an optional rounded fill.
class CommentDetailSurface : public QWidget {
public:
    explicit CommentDetailSurface(QWidget* parent = nullptr, std::optional<QColor> fill = std::nullopt,
                                  double radius = 0)
        : QWidget(parent)
        , m_fill(fill)
        , m_radius(radius) {}
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_fill)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(*m_fill);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }

private:
    std::optional<QColor> m_fill;
    double m_radius;
};

// The input bar: paints the rounded input box behind the field and the anonymity switch.
class CommentDetailInputBar : public QWidget {
public:
    using QWidget::QWidget;
    QPointer<QWidget> boxFrom;
    QPointer<QWidget> boxTo;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!boxFrom || !boxTo)
            return;
        const QRect box =
            boxFrom->geometry().united(boxTo->geometry()).adjusted(-Wi(10), -Wi(4), Wi(8), Wi(4));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0xF5, 0xF7));
        p.drawRoundedRect(QRectF(box), W(8), W(8));
    }
};

// "发送": the theme's fill with white text, or greyed while the input is empty (it stays enabled).
class CommentDetailSendButton : public QWidget {
public:
    CommentDetailSendButton(bool active, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_active(active)
        , m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("send"));
        setProperty("active", active);
        setFixedSize(Wi(56), Wi(32));
        setCursor(Qt::PointingHandCursor);
    }
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_active ? ThemeConfig::primaryColor() : QColor(0xEE, 0xEE, 0xF0));
        p.drawRoundedRect(QRectF(rect()), W(6), W(6));
        p.setPen(m_active ? QColor(Qt::white) : QColor(0xBB, 0xBB, 0xC0));
        p.setFont(communityFont(14, QFont::Medium));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("发送"));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    bool m_active;
    std::function<void()> m_onTap;
};

UiLoadImage* commentDetailAvatar(bool anonymous, const std::optional<User>& user, double side, bool cropped,
                                 QWidget* parent) {
    UiLoadImage::Args a;
    a.width = W(side);
    a.height = W(side);
    a.radius = W(4);
    if (anonymous) {
        a.url = kDetailAnonAvatar;
        a.loadType = LoadType::svg;
    } else {
        a.placeholder = kDetailAvatarPlaceholder;
        a.loadType = LoadType::network;
        const QString url = user ? user->avatarUrl.value_or(QString()) : QString();
        if (!url.isEmpty())
            a.url = cropped ? StringUtil::thumbnailWH(StringUtil::oss(url), W(side), W(side))
                            : StringUtil::thumbnail(StringUtil::oss(url));
    }
    auto* img = new UiLoadImage(std::move(a), parent);
    img->setFixedSize(Wi(side), Wi(side));
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    return img;
}

// The report button's picture: the left arrow turned a quarter counter-clockwise, pointing down.
class CommentDetailDownArrow : public QWidget {
public:
    explicit CommentDetailDownArrow(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        m_svg.load(UiAssets::bytes(QStringLiteral("assets/images/svg/tool/desktop_arrow_left.svg")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_svg.isValid())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        p.translate(c);
        p.rotate(-90);
        const double side = W(16);
        m_svg.render(&p, QRectF(-side / 2, -side / 2, side, side));
    }

private:
    QSvgRenderer m_svg;
};

QLabel* commentDetailText(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    UiLabel::setTextColour(l, colour);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A one-line name cut with an ellipsis to the width it gets.
class CommentDetailName : public QWidget {
public:
    CommentDetailName(QString text, QFont font, QColor colour, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_font(std::move(font))
        , m_colour(colour) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setProperty("text", m_text);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override {
        const QFontMetrics fm(m_font);
        return {fm.horizontalAdvance(m_text) + 1, fm.height()};
    }
    QSize minimumSizeHint() const override { return {0, QFontMetrics(m_font).height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(m_colour);
        const QFontMetrics fm(m_font);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
};

// One comment: avatar, then the name (with the anonymous tag), the delete button and the time on
// one line, the text below and the fold switch under a long text. The header is painted and the
// children placed by hand: a post can carry a thousand of these.
class CommentDetailRow : public QWidget {
public:
    struct Content {
        QString name;
        bool anonymous = false;
        QString time;
    };
    CommentDetailRow(Content content, QWidget* parent)
        : QWidget(parent)
        , m_content(std::move(content))
        , m_nameFont(communityFont(13, QFont::Medium))
        , m_timeFont(communityFont(11)) {
        setProperty("name", m_content.name);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    std::function<void()> onTap;
    std::function<void()> onPerson;

    void setAvatar(QWidget* w) { m_avatar = w; }
    void setText(QWidget* w) { m_text = w; }
    void setDelete(QWidget* w) { m_delete = w; }
    void setFold(QWidget* w) { m_fold = w; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        const int textW = qMax(1, w - left());
        int h = headerHeight() + Wi(4) + (m_text ? m_text->heightForWidth(textW) : 0);
        if (m_fold)
            h += Wi(4) + m_fold->sizeHint().height();
        return qMax(h, Wi(30));
    }
    QSize sizeHint() const override { return {Wi(300), heightForWidth(Wi(300))}; }

protected:
    int left() const { return Wi(30) + Wi(8); }
    int headerHeight() const { return qMax(QFontMetrics(m_nameFont).height(), Wi(18)); }
    QRect nameRect() const {
        const QFontMetrics fm(m_nameFont);
        const int timeW = QFontMetrics(m_timeFont).horizontalAdvance(m_content.time) + Wi(4);
        const int deleteW = m_delete ? m_delete->width() + Wi(4) : 0;
        const int tagW = m_content.anonymous ? Wi(26) + Wi(4) : 0;
        const int room = qMax(0, width() - left() - timeW - deleteW - tagW);
        return QRect(left(), 0, qMin(room, fm.horizontalAdvance(m_content.name) + 1), headerHeight());
    }
    void resizeEvent(QResizeEvent*) override {
        if (m_avatar)
            m_avatar->move(0, 0);
        const int textW = qMax(1, width() - left());
        int y = headerHeight() + Wi(4);
        if (m_text) {
            const int h = m_text->heightForWidth(textW);
            m_text->setGeometry(left(), y, textW, h);
            y += h;
        }
        if (m_fold)
            m_fold->move(left(), y + Wi(4));
        if (m_delete) {
            const QRect n = nameRect();
            const int x = n.right() + 1 + Wi(4) + (m_content.anonymous ? Wi(26) + Wi(4) : 0);
            m_delete->move(x, (headerHeight() - m_delete->height()) / 2);
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect n = nameRect();
        p.setFont(m_nameFont);
        p.setPen(QColor(0x57, 0x6B, 0x95));
        p.drawText(n, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(m_nameFont).elidedText(m_content.name, Qt::ElideRight, n.width()));
        if (m_content.anonymous)
            p.drawPixmap(n.right() + 1 + Wi(4), (headerHeight() - Wi(14)) / 2, commentDetailTagPixmap());
        p.setFont(m_timeFont);
        p.setPen(QColor(0x99, 0x99, 0x9E));
        p.drawText(QRect(left(), 0, width() - left(), headerHeight()), Qt::AlignRight | Qt::AlignVCenter,
                   m_content.time);
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
            return;
        const QPoint pos = e->position().toPoint();
        const QRect avatar(0, 0, Wi(30), Wi(30));
        QRect person = nameRect();
        if (m_content.anonymous)
            person.setRight(person.right() + Wi(30));
        if ((avatar.contains(pos) || person.contains(pos)) && onPerson)
            onPerson();
        else if (onTap)
            onTap();
    }

private:
    // The anonymous tag, drawn once per size.
    static QPixmap commentDetailTagPixmap() {
        static QPixmap cached;
        const QSize size(Wi(26), Wi(14));
        if (cached.size() != size) {
            QSvgRenderer svg(UiAssets::bytes(kDetailAnonTag));
            QImage img(size, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
            p.end();
            cached = QPixmap::fromImage(img);
        }
        return cached;
    }

    Content m_content;
    QFont m_nameFont;
    QFont m_timeFont;
    QPointer<QWidget> m_avatar;
    QPointer<QWidget> m_text;
    QPointer<QWidget> m_delete;
    QPointer<QWidget> m_fold;
};

// Read-only while the emoji panel is up, with the caret still shown.
void commentDetailReadOnly(QPlainTextEdit* field, bool on) {
    field->setReadOnly(on);
    if (on)
        field->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

} // namespace

// ---------------------------------------------------------------------------------------------

CommentDetailPanelContainer::CommentDetailPanelContainer(EmojiTextEdit* field, Report report, QWidget* parent)
    : QWidget(parent)
    , m_field(field)
    , m_report(std::move(report)) {
    setObjectName(QStringLiteral("panelContainer"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* target = new EmojiTextTarget(field);
    target->setParent(this);
    m_emoji = new EmojiPicker(target, {}, {}, this);
    m_emoji->setObjectName(QStringLiteral("emojiPanel"));
    m_emoji->setFixedHeight(Wi(280));
    m_emoji->hide();
    l->addWidget(m_emoji);
    if (field)
        field->installEventFilter(this);
}

void CommentDetailPanelContainer::setCurrent(ChatPanelKind kind, std::optional<PanelType> data) {
    m_current = kind;
    m_emoji->setVisible(kind == ChatPanelKind::custom && data == PanelType::emoji);
    if (m_report)
        m_report(kind, data);
}

void CommentDetailPanelContainer::request(PanelType type) {
    switch (type) {
    case PanelType::none:
        if (m_field)
            m_field->clearFocus();
        setCurrent(ChatPanelKind::none, std::nullopt);
        break;
    case PanelType::keyboard:
        // no on-screen keyboard here: the focused field stands for it
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
        setCurrent(ChatPanelKind::keyboard, std::nullopt);
        break;
    case PanelType::emoji:
        setCurrent(ChatPanelKind::custom, PanelType::emoji);
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
        break;
    }
}

bool CommentDetailPanelContainer::eventFilter(QObject* watched, QEvent* e) {
    // focusing the field while no panel is up opens the "keyboard"
    if (watched == m_field && e->type() == QEvent::FocusIn && m_current == ChatPanelKind::none)
        setCurrent(ChatPanelKind::keyboard, std::nullopt);
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------

CommentDetailDeps CommentDetailPage::appDeps(CommentDetailDeps deps) {
    if (!deps.toNamed)
        deps.toNamed = [](const QString& name) {
            if (Router* r = Router::instance())
                r->toNamed(name);
        };
    if (!deps.confirm)
        deps.confirm = [](const QString& title, const QString& text, std::function<void()> onConfirm) {
            DesktopDialogValues v;
            v.title = title;
            v.content = text;
            v.cancelText = QStringLiteral("取消");
            v.confirmText = QStringLiteral("删除");
            v.onConfirm = std::move(onConfirm);
            NormalDialog::show(std::move(v));
        };
    if (!deps.report)
        deps.report = [](qint64 postId, std::function<void()> onBlock) {
            ReportContentDialog::show(postId, std::move(onBlock));
        };
    if (!deps.showOptions)
        deps.showOptions = [](const CommunityOptionsRequest& r) { return CommunityOptionsPopover::show(r); };
    if (!deps.closeAll)
        deps.closeAll = [] { CommunityOptionsPopover::closeAll(); };
    return deps;
}

CommentDetailPage::CommentDetailPage(QVariant argument, CommentDetailDeps deps, QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("CommentDetailPage"));
    initCommunityAssets();
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    while (Get::find<CommentDetailLogic>(QString::number(stamp)))
        ++stamp;
    m_tag = QString::number(stamp);
    QPointer<CommentDetailPage> self(this);
    if (!deps.close)
        deps.close = [self](const QVariant& result) {
            Router* r = Router::instance();
            if (self && r && r->currentPage() == self)
                r->pop(result);
        };
    m_logic = &Get::put<CommentDetailLogic>(
        std::make_unique<CommentDetailLogic>(std::move(argument), appDeps(std::move(deps))), m_tag);
    setLogic(m_logic);
    connect(m_logic, &CommentDetailLogic::focusRequested, this, [this] {
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
    });
    connect(m_logic, &CommentDetailLogic::unfocusRequested, this, [this] {
        if (m_field)
            m_field->clearFocus();
    });
    connect(m_logic, &CommentDetailLogic::panelRequested, this, [this](PanelType t) {
        if (m_panel)
            m_panel->request(t);
    });
    connect(m_logic, &CommentDetailLogic::scrollToEndRequested, this, &CommentDetailPage::scrollToEnd);
    m_logic->state().inputReadOnly.listen(this, [this] {
        if (m_field && m_logic)
            commentDetailReadOnly(m_field, m_logic->state().inputReadOnly.value());
    });
    rebuild();
    if (m_field)
        m_field->setFocus(Qt::OtherFocusReason);
}

EmojiTextEdit* CommentDetailPage::inputField() const {
    return m_field;
}
QScrollArea* CommentDetailPage::scrollArea() const {
    return m_scroll;
}
CommentDetailPanelContainer* CommentDetailPage::panelContainer() const {
    return m_panel;
}

void CommentDetailPage::build() {
    if (!m_logic)
        return;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_scroll = keep(QStringLiteral("scroll"), body, [](QWidget* p) {
        auto* s = new QScrollArea(p);
        s->setObjectName(QStringLiteral("scroll"));
        s->setWidgetResizable(true);
        s->setFrameShape(QFrame::NoFrame);
        s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette pal = s->viewport()->palette();
        pal.setColor(QPalette::Window, Qt::white);
        s->viewport()->setPalette(pal);
        s->viewport()->setAutoFillBackground(true);
        return s;
    });
    QWidget* content = section(
        m_logic->state().refreshId, m_scroll->viewport(),
        [this](QWidget* p) {
            auto* host = new CommentDetailSurface(p);
            host->setObjectName(QStringLiteral("content"));
            host->onTap = [this] { tapScrollArea(); };
            return host;
        },
        [this](CommentDetailSurface* host) { buildContent(host); });
    if (m_scroll->widget() != content)
        m_scroll->setWidget(content);
    if (!m_scroll->property("bound").toBool()) {
        m_scroll->setProperty("bound", true);
        // the paging base asks for the next thousand near the end
        QPointer<CommentDetailLogic> logic = m_logic;
        auto report = [this, logic] {
            if (!logic || !m_scroll)
                return;
            QScrollBar* bar = m_scroll->verticalScrollBar();
            logic->state().scrollController = ScrollMetrics{double(bar->value()), double(bar->maximum())};
        };
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_scroll, report);
        connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, m_scroll, report);
    }
    col->addWidget(m_scroll, 1);

    QWidget* input = section(
        CommentDetailLogic::kInputId, body,
        [](QWidget* p) {
            auto* bar = new CommentDetailInputBar(p);
            bar->setObjectName(QStringLiteral("inputBar"));
            return bar;
        },
        [this](CommentDetailInputBar* host) { buildInput(host); });
    col->addWidget(input);

    m_panel = keep(QStringLiteral("panel"), body, [this](QWidget* p) {
        QPointer<CommentDetailLogic> logic = m_logic;
        return new CommentDetailPanelContainer(
            m_field,
            [logic](ChatPanelKind kind, std::optional<PanelType> data) {
                if (logic)
                    logic->onPanelChanged(kind, data);
            },
            p);
    });
    col->addWidget(m_panel);

    UiScaffold::Args a;
    a.title = CommunityRoutes::commentDetailPage.title;
    a.body = body;
    a.resizeForKeyboard = false;
    outer->addWidget(new UiScaffold(a, this));
}

void CommentDetailPage::buildInput(QWidget* hostWidget) {
    auto* host = static_cast<CommentDetailInputBar*>(hostWidget);
    const CommentDetailState& s = m_logic->state();
    host->setMinimumHeight(Wi(44));
    host->setMaximumHeight(Wi(120));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(14), Wi(6), Wi(14), Wi(6));
    row->setSpacing(Wi(10));
    row->setAlignment(Qt::AlignBottom);

    QPointer<CommentDetailLogic> logic = m_logic;
    m_field = keep(QStringLiteral("inputField"), host, [logic](QWidget* p) {
        auto* f = new EmojiTextEdit(p);
        f->setObjectName(QStringLiteral("input"));
        f->setFrameShape(QFrame::NoFrame);
        f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f->setFont(communityFont(14));
        f->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;color:#333333;}"));
        QObject::connect(f, &QPlainTextEdit::textChanged, f, [f, logic] {
            QString text = f->toPlainText();
            if (text.size() > CommentDetailModel::kMaxInput) {
                // a paste past the limit keeps its first thousand characters
                QTextCursor c = f->textCursor();
                const int pos = qMin(c.position(), CommentDetailModel::kMaxInput);
                text.truncate(CommentDetailModel::kMaxInput);
                const QSignalBlocker block(f);
                f->setPlainText(text);
                c = f->textCursor();
                c.setPosition(pos);
                f->setTextCursor(c);
            }
            // the field's height follows its lines, up to the bar's maximum
            const int lineH = QFontMetrics(f->font()).lineSpacing();
            const int lines = qMax(1, int(f->document()->size().height()));
            f->setFixedHeight(qBound(lineH + Wi(8), lines * lineH + Wi(8), Wi(120) - Wi(12)));
            if (logic)
                logic->setText(text);
        });
        const int lineH = QFontMetrics(f->font()).lineSpacing();
        f->setFixedHeight(lineH + Wi(8));
        return f;
    });
    if (m_field->toPlainText() != s.text) {
        const QSignalBlocker block(m_field);
        m_field->setPlainText(s.text);
        m_field->moveCursor(QTextCursor::End);
    }
    m_field->setPlaceholderText(CommentDetailModel::inputHint(s.replyComment));
    if (m_field->isReadOnly() != s.inputReadOnly.value())
        commentDetailReadOnly(m_field, s.inputReadOnly.value());
    row->addWidget(m_field, 1, Qt::AlignBottom);

    const QColor anonColour = s.isAnonymous ? ThemeConfig::primaryColor() : QColor(0x66, 0x66, 0x6A);
    auto* anon = new CommentDetailTapArea([this] { tapAnonymous(); }, host);
    anon->setObjectName(QStringLiteral("anonymous"));
    anon->setProperty("on", s.isAnonymous);
    auto* anonRow = new QHBoxLayout(anon);
    anonRow->setContentsMargins(0, 0, 0, 0);
    anonRow->setSpacing(Wi(2));
    anonRow->addWidget(UiLoadImage::svgIcon(
        s.isAnonymous ? QStringLiteral("assets/images/svg/community/icon_anonymity_select.svg")
                      : QStringLiteral("assets/images/svg/community/icon_anonymity_unselect.svg"),
        16, anon, anonColour));
    anonRow->addWidget(commentDetailText(QStringLiteral("匿名"), communityFont(12), anonColour, anon));
    anon->setFixedHeight(Wi(30));
    row->addWidget(anon, 0, Qt::AlignBottom);
    host->boxFrom = m_field;
    host->boxTo = anon;

    auto* emoji = new CommentDetailTapArea([this] { tapEmoji(); }, host);
    emoji->setObjectName(QStringLiteral("emoji"));
    emoji->setFixedSize(Wi(28), Wi(30));
    auto* emojiRow = new QHBoxLayout(emoji);
    emojiRow->setContentsMargins(0, 0, 0, 0);
    emojiRow->addWidget(
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_emoji_add.svg"), 26, emoji));
    row->addSpacing(Wi(6));
    row->addWidget(emoji, 0, Qt::AlignBottom);
    row->addWidget(new CommentDetailSendButton(
                       !s.text.isEmpty(), [this] { tapSend(); }, host),
                   0, Qt::AlignBottom);
}

void CommentDetailPage::buildContent(QWidget* host) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, Wi(16));
    col->setSpacing(0);
    const CommentDetailState& s = m_logic->state();
    if (!s.hasPost) {
        col->addStretch(1);
        return;
    }
    col->addWidget(buildPost(host));
    if (CommentDetailModel::showsBox(s.contentItem, int(s.list.value().size()))) {
        auto* boxWrap = new QHBoxLayout;
        boxWrap->setContentsMargins(Wi(66), 0, Wi(16), 0);
        boxWrap->addWidget(buildBox(host));
        col->addLayout(boxWrap);
    }
    col->addStretch(1);
}

QWidget* CommentDetailPage::buildPost(QWidget* parent) {
    using namespace ContentItemModel;
    const MomentPostInfo& post = m_logic->state().contentItem;
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("post"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(Wi(16), Wi(16), Wi(16), Wi(12));
    row->setSpacing(Wi(10));

    auto* avatar = new CommentDetailTapArea(
        [this] {
            const MomentPostInfo& p = m_logic->state().contentItem;
            openUserPosts(p.userAnonymous, p.userId);
        },
        w);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setFixedSize(Wi(40), Wi(40));
    commentDetailAvatar(anonymousAvatar(post), post.user, 40, false, avatar);
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(Wi(8));
    row->addLayout(col, 1);

    auto* header = new CommentDetailTapArea(
        [this] {
            const MomentPostInfo& p = m_logic->state().contentItem;
            openUserPosts(p.userAnonymous, p.userId);
        },
        w);
    header->setObjectName(QStringLiteral("header"));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(Wi(4));
    const QString name = post.user ? post.user->nickname.value_or(QString()) : QString();
    auto* nameW =
        new CommentDetailName(name, communityFont(15, QFont::Medium), QColor(0x57, 0x6B, 0x95), header);
    nameW->setObjectName(QStringLiteral("name"));
    h->addWidget(nameW);
    if (anonymousMark(post)) {
        auto* tag = UiLoadImage::svgIcon(kDetailAnonTag, 16, header);
        tag->setFixedSize(Wi(30), Wi(16));
        h->addWidget(tag);
    }
    h->addStretch(1);
    auto* report = new CommentDetailTapArea(
        [this] {
            if (m_logic)
                m_logic->reportContent();
        },
        header);
    report->setObjectName(QStringLiteral("report"));
    report->setFixedSize(Wi(24), Wi(24));
    new CommentDetailDownArrow(report);
    h->addWidget(report);
    col->addWidget(header);

    const QString content = post.content.value_or(QString());
    if (!content.isEmpty()) {
        auto* text = new ContentSpanText(content, ContentSpanBuilder(), communityFont(16),
                                         QColor(0x19, 0x19, 0x19), {}, w);
        text->setObjectName(QStringLiteral("text"));
        col->addWidget(text);
    }
    if (post.medias && !post.medias->empty())
        col->addWidget(buildPictures(post, w), 0, Qt::AlignLeft);
    if (post.tags && !post.tags->empty()) {
        auto* chips = new QWidget(w);
        chips->setObjectName(QStringLiteral("topics"));
        auto* wrap = new CustomWrap(std::nullopt, W(8), W(8), chips);
        for (const MomentTags& t : *post.tags) {
            auto* chip = new CommentDetailTapArea(
                [t] {
                    CommunityNav::instance().open(CommunityNav::Target::topicPosts,
                                                  QString::fromStdString(t.toJson().dump()));
                },
                chips);
            chip->setObjectName(QStringLiteral("topic"));
            auto* ch = new QHBoxLayout(chip);
            ch->setContentsMargins(Wi(8), Wi(3), Wi(8), Wi(3));
            ch->setSpacing(Wi(2));
            ch->addWidget(UiLoadImage::svgIcon(
                QStringLiteral("assets/images/svg/community/icon_topic_tag.svg"), 14, chip));
            ch->addWidget(commentDetailText(t.name && !t.name->isEmpty() ? *t.name : kTopicFallback,
                                            communityFont(12), QColor(0x57, 0x6B, 0x95), chip));
            chip->setAttribute(Qt::WA_StyledBackground);
            chip->setStyleSheet(QStringLiteral("background:#F2F4F8;border-radius:%1px").arg(Wi(10)));
            wrap->addWidget(chip);
        }
        col->addWidget(chips);
    }

    auto* footer = new QHBoxLayout;
    footer->setSpacing(Wi(12));
    footer->addWidget(commentDetailText(StringUtil::timeToMdhm(post.createdAt.value_or(QString())),
                                        communityFont(12), QColor(0x99, 0x99, 0x9E), w));
    const std::optional<qint64> me = m_logic->isLogin() ? m_logic->currentUserId() : std::nullopt;
    if (showsDelete(post, me)) {
        auto* del = new CommentDetailTapArea(
            [this] {
                if (m_logic)
                    m_logic->deleteComment();
            },
            w);
        del->setObjectName(QStringLiteral("deletePost"));
        del->setFixedSize(Wi(20), Wi(20));
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_delete.svg"), 16, del)
            ->move(Wi(2), Wi(2));
        footer->addWidget(del);
    }
    footer->addStretch(1);
    auto* more = new CommentDetailTapArea([this] { tapMore(); }, w);
    more->setObjectName(QStringLiteral("more"));
    more->setFixedSize(Wi(32), Wi(20));
    UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_comment_more.svg"), 20, more)
        ->move(Wi(6), 0);
    m_moreButton = more;
    footer->addWidget(more);
    col->addLayout(footer);
    return w;
}

QWidget* CommentDetailPage::buildPictures(const MomentPostInfo& post, QWidget* parent) {
    using namespace ContentItemModel;
    const std::vector<MomentMediasInfo>& medias = *post.medias;
    const int columns = CommentDetailModel::pictureColumns(int(medias.size()));
    QList<ImageSource> full, thumbs;
    for (const MomentMediasInfo& m : medias) {
        const QString url = StringUtil::oss(m.url.value_or(QString()));
        full << url;
        if (columns == 0)
            thumbs << (heightFitted(m.width, m.height) ? StringUtil::thumbnailHFix(url, W(215))
                                                       : StringUtil::thumbnailWFix(url, W(215)));
        else
            thumbs << StringUtil::thumbnailWFix(url, W(88));
    }
    auto picture = [&](int i, QSizeF size, QWidget* p) {
        UiLoadImage::Args a;
        a.url = thumbs[i];
        a.loadType = LoadType::network;
        a.width = size.width();
        a.height = size.height();
        a.isPreview = true;
        if (columns == 0) {
            a.previewList = QList<ImageSource>{full[i]};
        } else {
            a.previewList = full;
            a.thumbnailList = thumbs;
            a.initialIndex = i;
        }
        auto* img = new UiLoadImage(std::move(a), p);
        img->setObjectName(QStringLiteral("picture"));
        img->setFixedSize(qRound(size.width()), qRound(size.height()));
        return img;
    };
    if (columns == 0)
        return picture(0, singlePictureBox(medias[0].width, medias[0].height, W(215)), parent);
    auto* host = new QWidget(parent);
    host->setObjectName(QStringLiteral("pictureGrid"));
    auto* layout = new QGridLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    const double gap = W(4);
    layout->setSpacing(qRound(gap));
    const double width = columns == 2 ? W(180) : W(293);
    const double cell = (width - gap * (columns - 1)) / columns;
    for (int i = 0; i < int(medias.size()); ++i)
        layout->addWidget(picture(i, QSizeF(cell, cell), host), i / columns, i % columns);
    host->setProperty("columns", columns);
    return host;
}

QWidget* CommentDetailPage::buildBox(QWidget* parent) {
    const CommentDetailState& s = m_logic->state();
    const MomentPostInfo& post = s.contentItem;
    auto* box = new CommentDetailSurface(parent, QColor(0xF8, 0xF8, 0xFA), W(4));
    box->setObjectName(QStringLiteral("box"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(Wi(10), Wi(8), Wi(10), Wi(10));
    v->setSpacing(Wi(8));
    const bool likesShown = post.likeCount.value_or(0) > 0;
    if (likesShown) {
        auto* likes = new CommentDetailTapArea([this] { tapLikesRow(); }, box);
        likes->setObjectName(QStringLiteral("likes"));
        auto* h = new QHBoxLayout(likes);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(Wi(8));
        h->addWidget(UiLoadImage::svgIcon(
                         QStringLiteral("assets/images/svg/community/icon_comment_like_tag.svg"), 18, likes),
                     0, Qt::AlignTop);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(Wi(6));
        const std::vector<CommentLike> none;
        const std::vector<CommentLike>& list = post.likes ? *post.likes : none;
        for (int i = 0; i < int(list.size()); ++i) {
            const CommentLike like = list[size_t(i)];
            auto* cell = new CommentDetailTapArea(
                [like] {
                    CommunityNav::instance().open(CommunityNav::Target::userPosts, like.userId.value_or(0));
                },
                likes);
            cell->setObjectName(QStringLiteral("liker"));
            cell->setFixedSize(Wi(30), Wi(30));
            UiLoadImage::Args a;
            a.width = W(30);
            a.height = W(30);
            a.radius = W(4);
            a.placeholder = kDetailAvatarPlaceholder;
            a.loadType = LoadType::network;
            const QString url = like.user ? like.user->avatarUrl.value_or(QString()) : QString();
            if (!url.isEmpty())
                a.url = StringUtil::thumbnail(StringUtil::oss(url));
            auto* img = new UiLoadImage(std::move(a), cell);
            img->setFixedSize(Wi(30), Wi(30));
            img->setAttribute(Qt::WA_TransparentForMouseEvents);
            grid->addWidget(cell, i / 8, i % 8);
        }
        h->addLayout(grid);
        h->addStretch(1);
        v->addWidget(likes);
    }
    const QList<CommentEntity>& comments = s.list.value();
    if (!comments.isEmpty()) {
        if (likesShown) {
            auto* line = new QWidget(box);
            line->setObjectName(QStringLiteral("boxLine"));
            line->setFixedHeight(qMax(1, Wi(0.5)));
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xEA));
            line->setPalette(pal);
            v->addWidget(line);
        }
        auto* h = new QHBoxLayout;
        h->setSpacing(Wi(8));
        h->addWidget(
            UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_comment_add.svg"), 18, box),
            0, Qt::AlignTop);
        auto* rows = new QVBoxLayout;
        rows->setSpacing(Wi(8));
        for (int i = 0; i < comments.size(); ++i)
            rows->addWidget(buildComment(comments[i], i, box));
        h->addLayout(rows, 1);
        v->addLayout(h);
    }
    return box;
}

QWidget* CommentDetailPage::buildComment(const CommentEntity& c, int index, QWidget* parent) {
    using namespace ContentItemModel;
    const bool anonymous = c.userAnonymous.value_or(0) == 1;
    QPointer<CommentDetailPage> self(this);
    CommentDetailRow::Content content;
    content.name = c.user && c.user->nickname ? *c.user->nickname : kAnonymousName;
    content.anonymous = anonymous;
    content.time = StringUtil::timeToMdhm(c.createdAt.value_or(QString()));
    auto* row = new CommentDetailRow(std::move(content), parent);
    row->setObjectName(QStringLiteral("comment"));
    row->onTap = [self, index] {
        if (self)
            self->tapComment(index);
    };
    row->onPerson = [self, c] {
        if (self)
            self->openUserPosts(c.userAnonymous.value_or(0), c.userId);
    };
    row->setAvatar(commentDetailAvatar(anonymous, c.user, 30, true, row));

    auto* text = new ContentSpanText(
        CommentDetailModel::commentText(c), ContentSpanBuilder(ContentSpanItem(c)), communityFont(14),
        QColor(0x33, 0x33, 0x33),
        [self](const ContentSpanTap& tap) {
            if (!self || tap.type != QStringLiteral("receive"))
                return;
            const auto* item = std::get_if<CommentEntity>(&tap.item);
            if (!item)
                return;
            if (item->replyUserAnonymous.value_or(0) == 1)
                UiHooks::toast(kAnonymousToast);
            else
                CommunityNav::instance().open(CommunityNav::Target::userPosts, item->replyUserId.value_or(0));
        },
        row);
    text->setObjectName(QStringLiteral("commentText"));
    text->setOnPlainTap([self, index] {
        if (self)
            self->tapComment(index);
    });
    // the fold test measures the raw content, not the composed reply text
    const bool foldable = isExpansion(c.content.value_or(QString()), W(281), foldFont(sp(13)));
    if (foldable && !c.isExpanded)
        text->setMaxLines(CommentDetailModel::kFoldLines);
    row->setText(text);

    if (CommentDetailModel::showsCommentDelete(c, m_logic->isLogin(), m_logic->currentUserId())) {
        auto* del = new CommentDetailTapArea(
            [self, c, index] {
                if (self && self->m_logic)
                    self->m_logic->deleteMomentComment(c, index);
            },
            row);
        del->setObjectName(QStringLiteral("deleteComment"));
        del->setFixedSize(Wi(18), Wi(18));
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_delete.svg"), 14, del)
            ->move(Wi(2), Wi(2));
        row->setDelete(del);
    }
    if (foldable) {
        auto* toggle = new CommentDetailTap(
            c.isExpanded ? QStringLiteral("收起") : QStringLiteral("全文"),
            [self, index] {
                if (self && self->m_logic)
                    self->m_logic->toggleExpanded(index);
            },
            row);
        toggle->setObjectName(QStringLiteral("fold"));
        toggle->setFont(communityFont(13));
        UiLabel::setTextColour(toggle, QColor(0x57, 0x6B, 0x95));
        toggle->adjustSize();
        row->setFold(toggle);
    }
    return row;
}

void CommentDetailPage::openUserPosts(std::optional<qint64> anonymous, std::optional<qint64> userId) {
    if (anonymous.value_or(0) == 1) {
        UiHooks::toast(ContentItemModel::kAnonymousToast);
        return;
    }
    CommunityNav::instance().open(CommunityNav::Target::userPosts, userId.value_or(0));
}

void CommentDetailPage::scrollToEnd() {
    if (!m_scroll)
        return;
    if (QWidget* w = m_scroll->widget())
        if (QLayout* l = w->layout())
            l->activate();
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

void CommentDetailPage::tapMore() {
    if (m_logic)
        m_logic->openOptions(m_moreButton, m_logic->state().contentItem);
}

void CommentDetailPage::tapLikesRow() {
    if (!m_logic)
        return;
    const MomentPostInfo& post = m_logic->state().contentItem;
    if (CommentDetailModel::likesRowOpensPage(post))
        CommunityNav::instance().open(CommunityNav::Target::likes, post.id.value_or(0));
}

void CommentDetailPage::tapComment(int index) {
    if (!m_logic)
        return;
    const QList<CommentEntity>& items = m_logic->state().list.value();
    if (index >= 0 && index < items.size())
        m_logic->selectReply(items[index]);
}

void CommentDetailPage::tapSend() {
    if (m_logic)
        startDetached(m_logic->sendComment(), QStringLiteral("comment send"));
}

void CommentDetailPage::tapEmoji() {
    if (m_logic)
        m_logic->switchToEmojiPanel();
}

void CommentDetailPage::tapAnonymous() {
    if (m_logic)
        m_logic->toggleAnonymous();
}

void CommentDetailPage::tapScrollArea() {
    if (m_panel)
        m_panel->request(PanelType::none);
}
