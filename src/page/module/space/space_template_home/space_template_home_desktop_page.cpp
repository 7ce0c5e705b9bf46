/*
 * Shows the template space as a header above the page of works. The header is a section of its
 * own: when the edit flag, the all-selected flag or the quota text changes, a listener refreshes
 * just that section, and buildHeader picks the toolbar or the batch-edit row from the current
 * state. The works page is obtained through keep, so it survives rebuilds with its lists.
 */
#include "page/module/space/space_template_home/space_template_home_desktop_page.h"

#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_template/space_template_desktop_page.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The listeners and the section in build must use the same id, or a state change would not reach
// the header.
const QString kTemplateHeaderId = QStringLiteral("header");
} // namespace

SpaceTemplateHomeDesktopPage::SpaceTemplateHomeDesktopPage(SpaceTemplateHomeLogic* logic, QWidget* parent)
    : Page(parent)
    , m_logic(logic) {
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("spaceTemplateHomeDesktopPage"));
    // Without a logic there is no state to listen to, and build leaves the page empty.
    if (!logic)
        return;
    setLogic(logic);
    logic->state.isEdit.listen(this, [this] { refresh({kTemplateHeaderId}); });
    // buildEditTitleWidget reads this flag once while building, so a change shows only after the
    // header is rebuilt.
    logic->state.isAllSelect.listen(this, [this] { refresh({kTemplateHeaderId}); });
    logic->state.spaceText.listen(this, [this] { refresh({kTemplateHeaderId}); });
}

SpaceTemplateHomeLogic* SpaceTemplateHomeDesktopPage::homeLogic() const {
    return m_logic;
}

SpaceTemplateDesktopPage* SpaceTemplateHomeDesktopPage::templatePage() const {
    return m_works;
}

QAbstractButton* SpaceTemplateHomeDesktopPage::headerButton(const QString& text) const {
    // Buttons are matched by object name, not by their displayed text. The visibility test is
    // relative to this page, so it works before the page is shown.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->objectName() == text && b->isVisibleTo(this))
            return b;
    return nullptr;
}

QString SpaceTemplateHomeDesktopPage::quotaText() const {
    auto* label = findChild<QLabel*>(QStringLiteral("quotaText"));
    // The label belongs to the normal header only, so the result is empty in edit mode.
    return label && label->isVisibleTo(this) ? label->text() : QString();
}

void SpaceTemplateHomeDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (!m_logic)
        return;
    // The callback is kept for later: refreshing the header id fills the section again without
    // running build.
    col->addWidget(section(kTemplateHeaderId, this, [this](QWidget* host) { buildHeader(host); }));
    // the works keep their lists across rebuilds of the header
    m_works = keep(QStringLiteral("works"), this,
                   [this](QWidget* parent) { return new SpaceTemplateDesktopPage(m_logic, parent); });
    col->addWidget(m_works, 1);
}

void SpaceTemplateHomeDesktopPage::buildHeader(QWidget* host) {
    host->setObjectName(QStringLiteral("spaceHeader"));
    SpaceHeader::styleHost(host);
    // The two rows are alternatives on the same host, so the toolbar and quota are absent while
    // editing.
    if (m_logic->state.isEdit.value())
        buildEditTitleWidget(host);
    else
        buildTabWidget(host);
}

void SpaceTemplateHomeDesktopPage::buildTabWidget(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(20), 0, Wi(20), 0);
    row->setSpacing(Wi(10));
    row->addWidget(
        SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/mine/title_source.svg"), 18, host));
    // The text is taken once; a new quota arrives by way of the spaceText listener and a fresh
    // label.
    auto* quota =
        new UiLabel(m_logic->state.spaceText.value(),
                    UiTextStyles::navigationTitleTextDeskTopStyle().copyWith(std::nullopt, sp(15)), host);
    quota->setObjectName(QStringLiteral("quotaText"));
    quota->setTextFormat(Qt::PlainText);
    row->addWidget(quota);
    // The stretch pushes the home buttons to the right edge.
    row->addStretch(1);
    SpaceHeader::addHomeButtons(row, host, m_logic);
}

void SpaceTemplateHomeDesktopPage::buildEditTitleWidget(QWidget* host) {
    SpaceHeader::buildEditRow(host, this, m_logic->state.isAllSelect.value(), 15,
                              SpaceHeader::editActions(m_logic));
}
