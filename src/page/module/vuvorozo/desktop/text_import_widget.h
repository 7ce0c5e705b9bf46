#pragma once
// The drawer's "歌曲导入" panel: one song a line, poured into the card's text areas on "导入".
// Made when the drawer shows it, so the field starts empty each time.
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QPlainTextEdit;

class TextImportWidget : public QWidget {
    Q_OBJECT
public:
    explicit TextImportWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return m_field; }
    QAbstractButton* importButton() const { return m_import; }
    void importText();

private:
    QPointer<VuvoRozoDesktopLogicMixin> m_logic;
    QPlainTextEdit* m_field;
    QAbstractButton* m_import;
};
