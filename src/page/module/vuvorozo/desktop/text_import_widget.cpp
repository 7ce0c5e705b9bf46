/*
 * Puts a multi-line text field above an import button, and on a click hands the whole text to the
 * logic and empties the field. importText() can also be called directly, and does nothing once the
 * logic is gone. Splitting the text into entries is left to the logic.
 */
#include "page/module/vuvorozo/desktop/text_import_widget.h"

#include "page/module/vuvorozo/desktop/desk_top_controls.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TextImportWidget::TextImportWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(&logic) {
    setObjectName(QStringLiteral("TextImportWidget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    col->setSpacing(Wi(6));
    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("importField"));
    m_field->setPlaceholderText(QStringLiteral(
        "请输入内容(点击换行作为新添加项)\n示例：\n最炫民族风\n同桌的你\n月亮代表我的心\n忘情水\n小苹果"));
    m_field->setStyleSheet(
        QStringLiteral("QPlainTextEdit{background:#F7F8FA;border:none;border-radius:%1px;}").arg(Wi(6)));
    // The stretch gives the field the height that the fixed button leaves.
    col->addWidget(m_field, 1);
    m_import = new DeskTopButton(DeskTopButton::Kind::theme, QString(), QStringLiteral("导入"), this);
    m_import->setObjectName(QStringLiteral("import"));
    m_import->setFixedHeight(Wi(36));
    connect(m_import, &QAbstractButton::clicked, this, &TextImportWidget::importText);
    col->addWidget(m_import);
}

void TextImportWidget::importText() {
    if (!m_logic)
        return;
    // no frame is left over the filled texts
    m_logic->clearFocus();
    // The text is passed on as typed, blank lines included, and the field is cleared whatever the
    // import made of it.
    m_logic->handleTextImport(m_field->toPlainText());
    m_field->clear();
}
