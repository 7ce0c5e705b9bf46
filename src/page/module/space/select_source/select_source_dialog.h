#pragma once
// The phone cloud source picker: a bottom sheet with its title, a local-album tab ("相册上传") and
// the space's picture or video tabs; the pages' box grows from the album panel to three sevenths of
// the screen when a space tab is chosen.
#include "common/base/page.h"
#include "page/module/space/select_source/select_source_logic.h"

#include <QAbstractButton>
#include <QPointer>
#include <vector>

class QVariantAnimation;
class QStackedWidget;
class SpaceSourceDialogDesktopPage;

class SelectSourceDialog : public Page {
    Q_OBJECT
public:
    static constexpr double kAlbumHeight = 236;

    explicit SelectSourceDialog(SelectSourceDialogLogic* logic, double screenHeight,
                                QWidget* parent = nullptr);

    // Opens the sheet over the window; null when there is no window to show it in.
    static SelectSourceDialog* open(int type, bool isReplace,
                                    std::function<void(const AssetsEntity&)> onSelectAsset,
                                    std::function<void(const FilesEntity&)> onSelectFile,
                                    SelectSourceActions deps = {});

    SelectSourceDialogLogic* pickerLogic() const { return m_logic; }
    QStringList tabTitles() const { return m_logic ? m_logic->state.tabTitles : QStringList(); }
    void clickTab(int index) {
        if (m_logic)
            m_logic->selectTab(index);
    }
    // The height the pages' box is heading for.
    int targetPagesHeight() const;
    QWidget* pagesBox() const { return m_box; }
    QAbstractButton* albumButton() const { return m_album; }
    SpaceSourceDialogDesktopPage* tabPage(int index) const;
    void close();

protected:
    void build() override;
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* pageFor(int index);

    QPointer<SelectSourceDialogLogic> m_logic;
    double m_sheetHeight = 0; // three sevenths of the screen, taken when the sheet is made
    QPointer<QWidget> m_box;
    QPointer<QStackedWidget> m_stack;
    QPointer<QAbstractButton> m_album;
    QPointer<QVariantAnimation> m_grow;
    std::vector<QPointer<QWidget>> m_pages;
    int m_overlayId = 0;
    bool m_closing = false;
};
