#include "page/debug/debug_gallery_page.h"

#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/desktop_dialog.h"
#include "widget/dialog/common/dialog_common_title.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/ui_assets.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_custom_dashed_painter.h"
#include "widget/ui_custom_linear_progress_indicator.h"
#include "widget/ui_label.h"
#include "widget/ui_lines.h"
#include "widget/ui_load_image.h"
#include "widget/ui_slider_track_shape.h"
#include "widget/ui_switch.h"
#include "widget/ui_tab_indicator.h"

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>

namespace {
class PaintBox : public QWidget {
public:
    PaintBox(QSize size, std::function<void(QPainter&, QSize)> fn, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_fn(std::move(fn)) {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_fn(p, size());
    }

private:
    std::function<void(QPainter&, QSize)> m_fn;
};

QWidget* gallerySection(const QString& title, QWidget* body, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, Wi(12), 0, Wi(12));
    l->addWidget(new UiLabel(title, UiTextStyles::textBlack18BoldStyle(), w));
    body->setParent(w);
    l->addWidget(body);
    return w;
}

QWidget* flow(const QList<QWidget*>& items, int columns) {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setHorizontalSpacing(Wi(16));
    g->setVerticalSpacing(Wi(10));
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setParent(w);
        g->addWidget(items[i], i / columns, i % columns, Qt::AlignLeft | Qt::AlignVCenter);
    }
    return w;
}
} // namespace

DebugGalleryPage::DebugGalleryPage(QWidget* parent)
    : Page(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(0xFFF8F8FA));
    setPalette(pal);
}

void DebugGalleryPage::open() {
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return;
    if (host->dismissTag(QStringLiteral("debugGallery")))
        return;
    auto* page = new DebugGalleryPage;
    page->resize(host->size());
    OverlayOptions o;
    o.tag = QStringLiteral("debugGallery");
    host->show(page, o);
}

void DebugGalleryPage::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(24), Wi(12), Wi(24), Wi(24));

    // text styles
    QList<QWidget*> texts;
    for (const auto& s : UiTextStyles::all()) {
        const TextStyle st = s.get();
        auto* l = new UiLabel(QStringLiteral("%1 字体").arg(QLatin1String(s.name)), st);
        if (st.color == Qt::white) {
            l->setAutoFillBackground(true);
            QPalette lp = l->palette();
            lp.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
            l->setPalette(lp);
        }
        texts << l;
    }
    col->addWidget(gallerySection(QStringLiteral("UiTextStyles"), flow(texts, 3), content));

    // buttons
    QList<QWidget*> buttons;
    for (const auto& s : UiButtonStyle::all()) {
        const ButtonStyle bs = s.get();
        TextStyle ts = UiTextStyles::textBlack12Style();
        if (bs.foreground)
            ts.color = *bs.foreground;
        auto* b = new UiButton(QLatin1String(s.name), bs, ts);
        b->setFixedSize(Wi(200), Wi(34));
        buttons << b;
    }
    col->addWidget(gallerySection(QStringLiteral("UiButtonStyle"), flow(buttons, 3), content));

    // decorations
    QList<QWidget*> boxes;
    for (const auto& s : UiDecorations::all()) {
        auto* b = new UiBox(s.get());
        b->setFixedSize(Wi(200), Wi(60));
        auto* l = new QVBoxLayout(b);
        auto* label = new UiLabel(QLatin1String(s.name), UiTextStyles::textBlack11Style(), b);
        if (s.name == std::string_view("primaryRound8"))
            label->setTextStyle(UiTextStyles::textWhite11Style());
        l->addWidget(label, 0, Qt::AlignCenter);
        boxes << b;
    }
    col->addWidget(gallerySection(QStringLiteral("UiDecorations"), flow(boxes, 3), content));

    // small controls and painters
    QList<QWidget*> controls;
    controls << new UISwitch(true, {}) << new UISwitch(false, {});
    auto* hl = new UiHorizontalLine(W(1), QColor::fromRgba(0xFFEAEAED), 0);
    hl->setFixedWidth(Wi(200));
    controls << hl << new UiVerticalLine(W(1), W(30), QColor::fromRgba(0xFFD5D5DA));
    controls << new PaintBox(QSize(Wi(200), Wi(40)), [](QPainter& p, QSize s) {
        p.fillRect(QRect(QPoint(), s), Qt::white);
        const UiTabIndicator ind(BorderSide{ThemeConfig::primaryColor(), W(2)}, W(6), W(38));
        const QRectF tab(0, 0, s.width() / 2.0, s.height());
        ind.paint(p, tab);
    });
    controls << new PaintBox(QSize(Wi(200), Wi(24)), [](QPainter& p, QSize s) {
        SliderThemeData t;
        t.trackHeight = W(4);
        t.activeTrackColor = ThemeConfig::primaryColor();
        const QRectF box(W(8), 0, s.width() - W(16), s.height());
        const QPointF thumb(box.left() + box.width() * 0.4, box.center().y());
        UiSliderTrackShape().paint(p, box, t, thumb);
        UiRoundSliderThumbShape(W(6.5)).paint(p, thumb, t);
    });
    controls << new PaintBox(QSize(Wi(120), Wi(48)), [](QPainter& p, QSize s) {
        UiCustomDashedPainter(QColor::fromRgba(0xFF50505A), {W(2), W(5)}, W(1))
            .paint(p, QSizeF(s) - QSizeF(4, 4));
    });
    auto* bar = new UiCustomLinearProgressIndicator(
        0.456, QColor::fromRgba(0xFFE5E5EA), {QColor::fromRgba(0xFF369EF4), QColor::fromRgba(0xFF1965E5)},
        W(5));
    bar->setFixedSize(Wi(200), Wi(9));
    controls << bar;
    UiLoadImage::Args missing;
    missing.loadType = LoadType::network;
    missing.width = W(80);
    missing.height = W(60);
    missing.radius = W(8);
    controls << new UiLoadImage(missing);
    UiLoadImage::Args svg;
    svg.url = QString::fromLatin1(UiAssets::kIconTrue);
    svg.loadType = LoadType::svg;
    svg.width = W(24);
    svg.height = W(24);
    svg.color = ThemeConfig::primaryColor();
    controls << new UiLoadImage(svg);
    col->addWidget(gallerySection(QStringLiteral("Controls"), flow(controls, 4), content));

    // dialogs
    QList<QWidget*> dialogs;
    dialogs << new DesktopDialog({QStringLiteral("删除模板"),
                                  QStringLiteral("确认删除模板？删除后不可恢复，请谨慎操作！"),
                                  {},
                                  QStringLiteral("取消"),
                                  QStringLiteral("确定"),
                                  [] {},
                                  {}});
    auto* progress = new SaverProgressDialog(SaverProgressDialog::newTag());
    progress->logic()->progress = 42.7;
    dialogs << progress;
    auto* done = new SaverProgressDialog(SaverProgressDialog::newTag());
    done->logic()->progress = 100;
    dialogs << done;
    auto* failed = new SaverProgressDialog(SaverProgressDialog::newTag());
    failed->logic()->failed = true;
    dialogs << failed;
    dialogs << new TextFieldDialog({QStringLiteral("添加分组"),
                                    std::nullopt,
                                    QStringLiteral("请输入分组名称"),
                                    std::nullopt,
                                    [](const QString&) {},
                                    {}});
    auto* title = new DialogCommonTitle(QStringLiteral("颜色"), [] {});
    title->setFixedWidth(Wi(375));
    dialogs << title;
    col->addWidget(gallerySection(QStringLiteral("Dialogs"), flow(dialogs, 3), content));
    col->addStretch(1);
    scroll->setWidget(content);
}
