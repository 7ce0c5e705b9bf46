#pragma once
// The panel both type dialogs of the main window draw: a title, a close icon and one button per
// kind (卡片, 歌单, 海报). A choice closes the dialog first, then runs the dialog's action.
#include "common/base/page.h"
#include "model/vuvorozo/enum/template_type.h"

#include <QAbstractButton>
#include <QPointer>

class UiIconButton;

class TypeSelectDialog : public Page {
    Q_OBJECT
public:
    struct Kind {
        QString title;
        QString image;
        TemplateType type;
    };
    static const std::vector<Kind>& typeList();

    explicit TypeSelectDialog(std::function<void(TemplateType)> onChoose, QWidget* parent = nullptr);

    QList<QAbstractButton*> kindButtons() const;
    UiIconButton* closeButton() const;
    // Presses the kind at index, as a click does.
    void choose(int index);

protected:
    void build() override;

private:
    std::function<void(TemplateType)> m_onChoose;
    QPointer<UiIconButton> m_close;
};
