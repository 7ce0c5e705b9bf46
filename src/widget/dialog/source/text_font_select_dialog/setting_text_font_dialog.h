#pragma once
// The floating font picker: tag tabs over font grids; every pick is applied by the caller at
// once and the dialog stays open. Drag it anywhere; a click outside it closes it.
#include "common/base/page.h"
#include "widget/dialog/source/text_font_select_dialog/setting_text_font_logic.h"

#include <QPointer>
#include <functional>
#include <vector>

class QStackedWidget;
class UiLazyItemsView;
class UiEmptyComponent;

namespace font_picker {

// A font card of the server or custom lists: preview, current-font border, download mark, ring.
class FontCard : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString coverUrl;
        bool systemFont = false;
        bool recolour = true;
        bool current = false;
        bool showsMark = false;
        double progress = 0;
    };
    explicit FontCard(Look look, QWidget* parent = nullptr);
    const Look& look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look m_look;
};

// The service's fonts of one tag.
class FontListView : public QWidget {
    Q_OBJECT
public:
    FontListView(SettingTextFontLogic* dialog, qint64 tagId, QWidget* parent = nullptr);
    FontListLogic* logic() const { return m_list; }
    UiLazyItemsView* itemsView() const;
    UiEmptyComponent* emptyView() const;

protected:
    void showEvent(QShowEvent*) override;

private:
    QPointer<FontListLogic> m_list;
    QWidget* m_view = nullptr;
};

// The fonts the user uploaded ("自定义").
class SpaceFontListView : public QWidget {
    Q_OBJECT
public:
    SpaceFontListView(SettingTextFontLogic* dialog, QWidget* parent = nullptr);
    SpaceFontListLogic* logic() const { return m_list; }
    UiLazyItemsView* itemsView() const;

protected:
    void showEvent(QShowEvent*) override;

private:
    QPointer<SpaceFontListLogic> m_list;
    QWidget* m_view = nullptr;
};

// The families of the loaded card ("推荐"); no controller, rebuilt with the dialog.
class RecommendedFontsListView : public QWidget {
    Q_OBJECT
public:
    RecommendedFontsListView(SettingTextFontLogic* dialog, QWidget* parent = nullptr);
    void rebuild();

private:
    QPointer<SettingTextFontLogic> m_dialog;
};

} // namespace font_picker

class SettingTextFontDialog : public Page {
    Q_OBJECT
public:
    explicit SettingTextFontDialog(font_picker::SettingTextFontLogic* logic, QWidget* parent = nullptr);

    // Opens the picker over the window (no dimming); nullptr when there is no window.
    static SettingTextFontDialog* open(FontEntity currentFont, std::vector<FontEntity> templateFonts,
                                       std::function<void(const FontEntity&)> onSelected,
                                       font_picker::FontPickerActions deps = {});

    font_picker::SettingTextFontLogic* pickerLogic() const;
    // The box itself (the rest of the panel is the see-through outside).
    QWidget* box() const { return m_box; }
    QStringList tabTitles() const;
    void clickTab(int index);
    // The page of a tab, built when first shown.
    QWidget* tabPage(int index) const;
    void close();

    QSize sizeHint() const override;

protected:
    void build() override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* pageFor(int index);
    void placeBox();

    QPointer<QWidget> m_box;
    QPointer<QWidget> m_tabBar;
    QPointer<QStackedWidget> m_stack;
    std::vector<QPointer<QWidget>> m_pages;
    std::optional<QPointF> m_dragFrom;
};
