/*
 * Shows one filter group's tags as tappable choices above a reset and a done button. open() copies
 * the group at an index, registers a logic object around that copy and hosts a page built on it. A
 * tap goes to the logic, which changes the copy and updates, and the update rebuilds the page with
 * fresh choice widgets. Done writes the copy back and then deletes the page. The group's type
 * decides the layout: swatch grid, format row, style grid or wrapping labels.
 */
#include "widget/dialog/vuvorozo/filter_desk_top_dialog.h"

#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog_route.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QColor filterDialogTheme() {
    return ThemeConfig::primaryColor();
}

// One choice: a colour swatch or a named button, marked when chosen.
class FilterChoice : public QWidget {
public:
    FilterChoice(std::optional<QColor> swatch, QString name, bool chosen, std::function<void()> onTap,
                 QWidget* parent = nullptr)
        : QWidget(parent)
        , m_swatch(swatch)
        , m_name(std::move(name))
        , m_chosen(chosen)
        , m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("filterChoice"));
        // The class is local to this source, so callers holding a plain QWidget read the mark
        // through this property.
        setProperty("chosen", chosen);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres a 1 px outline on whole pixels and keeps it inside the
        // widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_swatch) {
            const double radius = W(6);
            // An unchosen white swatch gets a grey outline, as it would vanish on a white
            // background; a chosen one has its ring instead.
            p.setPen(!m_chosen && *m_swatch == QColor(Qt::white) ? QPen(QColor(0xD5, 0xD5, 0xDA), 1)
                                                                 : Qt::NoPen);
            p.setBrush(*m_swatch);
            p.drawRoundedRect(r, radius, radius);
            if (m_chosen) {
                // A pen is centred on its path, so the inset of w / 2 keeps the ring inside the
                // swatch. With w = 2 the ring covers 0 to 2 px from the edge, and the white line,
                // inset by 2.5, covers 2 to 3 px. The smaller radius keeps the corners concentric.
                const double w = W(2);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(filterDialogTheme(), w));
                p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
                p.setPen(QPen(Qt::white, 1));
                p.drawRoundedRect(r.adjusted(w + 0.5, w + 0.5, -w - 0.5, -w - 0.5), radius - w, radius - w);
            }
            return;
        }
        const double radius = W(4);
        p.setPen(m_chosen ? QPen(filterDialogTheme(), 1) : Qt::NoPen);
        p.setBrush(m_chosen ? Qt::white : QColor(0xF2, 0xF4, 0xF8));
        p.drawRoundedRect(r, radius, radius);
        QFont f = font();
        // Qt rejects a pixel size of 0 or less, which a very small scale could round to.
        f.setPixelSize(std::max(1, qRound(sp(12))));
        p.setFont(f);
        p.setPen(m_chosen ? filterDialogTheme() : QColor(0x66, 0x66, 0x66));
        p.drawText(rect(), Qt::AlignCenter, m_name);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Releasing outside the widget cancels the tap. The callback comes last because it may
        // rebuild the page that owns this widget; no member should be used after it.
        if (rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }
    // Used by the label group, where no fixed size is set. The font size must match the one in
    // paintEvent(), or names would be cut; 24 leaves 12 on each side of the text.
    QSize sizeHint() const override {
        QFont f = font();
        f.setPixelSize(std::max(1, qRound(sp(12))));
        return {QFontMetrics(f).horizontalAdvance(m_name) + Wi(24), Wi(26)};
    }

private:
    std::optional<QColor> m_swatch;
    QString m_name;
    bool m_chosen;
    std::function<void()> m_onTap;
};

// A wrapping row for the label group.
class FilterWrap : public QWidget {
public:
    using QWidget::QWidget;
    // Items are positioned by place() and not by a layout. Reparenting hides a widget, so they are
    // added before the wrap is shown and appear along with it.
    void add(QWidget* w) {
        w->setParent(this);
        m_items << w;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // 281 is the dialog's width of 313 less its two side margins of 16.
    QSize sizeHint() const override { return {Wi(281), heightForWidth(Wi(281))}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // Measures and, with apply set, positions the items; sharing the loop keeps the reported
    // height equal to the real one. At scale 1, three 100-wide labels in 281 start at 0, 108 and
    // then 216, where 316 would overflow, so the third moves to x = 0, y = 26 + 8 = 34. No items
    // give height 0.
    int place(int width, bool apply) const {
        const int gap = Wi(8);
        int x = 0, y = 0, rowH = 0;
        for (QWidget* w : m_items) {
            const QSize s = w->sizeHint();
            // The x > 0 test keeps an item wider than the row on the current line, where it is
            // narrowed, instead of leaving an empty row above it.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += rowH + gap;
                rowH = 0;
            }
            if (apply)
                w->setGeometry(x, y, std::min(s.width(), width), s.height());
            x += s.width() + gap;
            rowH = std::max(rowH, s.height());
        }
        return y + rowH;
    }
    QList<QWidget*> m_items;
};

} // namespace

FilterDeskTopDialog::FilterDeskTopDialog(FilterDeskTopLogic* logic, QWidget* parent)
    : Page(parent) {
    // The logic has to be attached first, because build() does nothing without it.
    setLogic(logic);
    rebuild();
}

// Skips widgets already destroyed, which the guarded pointers report as null.
QList<QWidget*> FilterDeskTopDialog::choices() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : m_choices)
        if (w)
            out << w;
    return out;
}

QWidget* FilterDeskTopDialog::buildContent(QWidget* parent) {
    FilterDeskTopLogic* l = filterLogic();
    const FilterEntity& f = l->filter();
    QPointer<FilterDeskTopLogic> logic(l);
    // The closure holds its own copy of the tag and a guarded logic pointer, so it depends on
    // neither the list nor the logic outliving the widget.
    const auto tapOf = [logic](TagEntity tag) {
        return [logic, tag] {
            if (logic)
                logic->tapTag(tag);
        };
    };
    const QList<TagEntity> tags = f.child.value_or(QList<TagEntity>{});
    const double width = W(313) - 2 * W(16);
    auto* content = new QWidget(parent);
    // A group without a type is laid out as labels.
    switch (f.filterType.value_or(FilterType::tag)) {
    case FilterType::color: {
        auto* grid = new QGridLayout(content);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(Wi(20));
        grid->setVerticalSpacing(Wi(27));
        // Six columns with five gaps: (281 - 100) / 6 is 30.17, so 30 at scale 1, and the row
        // takes 280 of 281.
        const int side = qRound((width - 5 * W(20)) / 6);
        for (int i = 0; i < tags.size(); ++i) {
            auto* c = new FilterChoice(StringUtil::hexToColor(tags[i].value.value_or(QString())), {},
                                       l->isChosen(tags[i]), tapOf(tags[i]), content);
            c->setFixedSize(side, side);
            grid->addWidget(c, i / 6, i % 6);
            m_choices << c;
        }
        break;
    }
    case FilterType::format: {
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        // One size for each format button by position. formatTags() returns at most three tags,
        // which keeps the index inside this array; raise both together.
        const QSizeF sizes[] = {{68, 44}, {38, 60}, {48, 48}};
        const QList<TagEntity> formats = l->formatTags();
        // A stretch before the first button and after each one spreads them evenly.
        row->addStretch(1);
        for (int i = 0; i < formats.size(); ++i) {
            auto* c = new FilterChoice(std::nullopt, formats[i].name.value_or(QString()),
                                       l->isChosen(formats[i]), tapOf(formats[i]), content);
            c->setFixedSize(Wi(sizes[i].width()), Wi(sizes[i].height()));
            row->addWidget(c, 0, Qt::AlignVCenter);
            row->addStretch(1);
            m_choices << c;
        }
        break;
    }
    case FilterType::style: {
        auto* grid = new QGridLayout(content);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(Wi(8));
        // Four columns with three gaps: (281 - 24) / 4 gives 64 at scale 1, and the height is 64 /
        // 2.5, rounded to 26.
        const int w = qRound((width - 3 * W(8)) / 4);
        for (int i = 0; i < tags.size(); ++i) {
            auto* c = new FilterChoice(std::nullopt, tags[i].name.value_or(QString()), l->isChosen(tags[i]),
                                       tapOf(tags[i]), content);
            c->setFixedSize(w, qRound(w / 2.5));
            grid->addWidget(c, i / 4, i % 4);
            m_choices << c;
        }
        break;
    }
    case FilterType::tag: {
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        auto* wrap = new FilterWrap(content);
        for (const TagEntity& t : tags) {
            // Created without a parent; add() hands it to the wrap.
            auto* c = new FilterChoice(std::nullopt, t.name.value_or(QString()), l->isChosen(t), tapOf(t));
            wrap->add(c);
            m_choices << c;
        }
        col->addWidget(wrap);
        break;
    }
    }
    return content;
}

void FilterDeskTopDialog::build() {
    FilterDeskTopLogic* l = filterLogic();
    if (!l)
        return;
    // The list is refilled on each build, so the previous build's buttons must not stay in it.
    m_choices.clear();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new UiBox(UiDecorations::desktopDialogBoxDecorationR12(), this);
    box->setFixedWidth(Wi(313));
    outer->addWidget(box);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Wi(16), Wi(20), Wi(16), Wi(20));
    col->setSpacing(0);
    auto* title = new UiLabel(l->filter().title, UiTextStyles::textBlack16MediumStyle(), box);
    col->addWidget(title);
    col->addSpacing(Wi(16));
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Built without a parent because setWidget() takes ownership.
    QWidget* content = buildContent(nullptr);
    scroll->setWidget(content);
    scroll->setMaximumHeight(Wi(360));
    // Short content gets its full height and longer content scrolls: a hint of 200 gives at least
    // 200, a hint of 500 is held to 360.
    scroll->setMinimumHeight(std::min(Wi(360), content->sizeHint().height()));
    col->addWidget(scroll);
    col->addSpacing(Wi(22));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(11));
    m_reset =
        new UiButton(FilterDeskTopLogic::kReset, UiButtonStyle::outlinedButtonD5d5daR8(), std::nullopt, box);
    m_done = new UiButton(FilterDeskTopLogic::kDone, UiButtonStyle::themeButtonStyleR8(), std::nullopt, box);
    for (UiButton* b : {m_reset.data(), m_done.data()}) {
        b->setFixedHeight(Wi(44));
        row->addWidget(b, 1);
    }
    col->addLayout(row);
    QPointer<FilterDeskTopDialog> self(this);
    connect(m_reset, &QAbstractButton::clicked, this, [self] {
        if (self && self->filterLogic())
            self->filterLogic()->reset();
    });
    connect(m_done, &QAbstractButton::clicked, this, [self] {
        if (!self || !self->filterLogic())
            return;
        // Write back first, then close. The result isn't checked, so the dialog closes even when
        // the page's group is gone. deleteLater() is needed because the sender is a child of this
        // dialog and is still emitting.
        self->filterLogic()->done();
        self->deleteLater(); // closes the dialog
    });
}

// Returns null for a missing box or an index outside its filterList.
FilterDeskTopDialog* FilterDeskTopDialog::open(DynamicBoxLogic* box, int index,
                                               std::function<void()> onClosed) {
    if (!box || index < 0 || index >= int(box->dynamicBoxState().filterList.size()))
        return nullptr;
    QPointer<FilterDeskTopDialog> made;
    OverlayOptions options = DialogRoute::defaults();
    options.onDismissed = std::move(onClosed);
    // Taken by value, so later changes to the page's list can't invalidate it.
    const FilterEntity group = box->dynamicBoxState().filterList[std::size_t(index)];
    // The builder captures locals by reference, so it has to run before this function returns. The
    // guarded pointer stays null if no dialog was made.
    DialogRoute::open(
        [&]() -> QWidget* {
            auto* logic =
                &Get::put<FilterDeskTopLogic>(std::make_unique<FilterDeskTopLogic>(box, group, index));
            made = new FilterDeskTopDialog(logic);
            return made.data();
        },
        {}, options);
    return made;
}
