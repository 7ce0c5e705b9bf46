#pragma once
// The phone pages' filter sheets, dropped below the strip: the area is dimmed and a white panel
// hangs from its top. A tap on the dimmed area closes the sheet without applying anything.
//  - FilterDialog edits a working copy of one group; "完成" stores the copy in the host and
//    searches, "重置" clears the copy only.
//  - FilterSortDialog works on the host's sort group itself: a tap on an option closes the
//    sheet, sets the option and searches, also when it was chosen already.
#include "page/tabbar/phone_catalogue_logic.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

class PhoneSheetBase : public QWidget {
    Q_OBJECT
public:
    // Closes the sheet (the host's flag, and the tab bar's unless the sheet belongs to the search).
    void dismiss();
    QWidget* panel() const { return m_panel; }

protected:
    PhoneSheetBase(PhoneCatalogueLogic* logic, TemplateType type, QWidget* parent);
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    QPointer<PhoneCatalogueLogic> logic;
    TemplateType type;
    QWidget* m_panel = nullptr;

private:
    bool m_pressedOutside = false;
};

class FilterDialog : public PhoneSheetBase {
    Q_OBJECT
public:
    static constexpr double kMaxScrollHeight = 360;

    FilterDialog(PhoneCatalogueLogic* logic, const FilterEntity& filter, int index, TemplateType type,
                 QWidget* parent = nullptr);

    const FilterEntity& workingCopy() const { return m_filter; }
    int index() const { return m_index; }

    // A style tag or a colour keeps its choice on a second tap; a format tag is cleared by it.
    void choose(const TagEntity& tag);
    void reset();
    void done();

    // The content's buttons, for tests: chips or colour cells in order.
    QList<QAbstractButton*> choiceButtons() const;
    QAbstractButton* resetButton() const { return m_reset; }
    QAbstractButton* doneButton() const { return m_done; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildContent();
    QWidget* builderTypeContent(QWidget* parent);
    QWidget* builderStyleFilter(QWidget* parent);
    QWidget* builderFormalFilter(QWidget* parent);
    QWidget* builderColorFilter(QWidget* parent);
    void fitScroll();

    FilterEntity m_filter; // the working copy
    int m_index;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_content;
    QList<QPointer<QAbstractButton>> m_choices;
    QAbstractButton* m_reset = nullptr;
    QAbstractButton* m_done = nullptr;
};

class FilterSortDialog : public PhoneSheetBase {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44;

    FilterSortDialog(PhoneCatalogueLogic* logic, TemplateType type, QWidget* parent = nullptr);

    void choose(const TagEntity& tag);
    QList<QAbstractButton*> rows() const;
};
