#pragma once
// The main window's body for one tool entry: the tool's panel (title block, demonstration card,
// input) and, once a run succeeded, its result view laid over the panel. Values other than the
// three server tools show nothing.
#include "common/base/page.h"
#include "page/tabbar/tabbar_home/desktop/tools.h"
#include "page/tool/matting/matting_image_preview_widget.h"
#include "page/tool/tools_desktop_root_view/tool_flow.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_logic.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_logic.h"

#include <QPointer>

class QAbstractButton;
class QBoxLayout;
class QPlainTextEdit;
class ToolsDesktopRootViewLogic;

struct ToolsDesktopRootViewActions {
    ToolFlowActions flow; // for the tool's controller when this page is the first to register it
    ExtractPhotosPreviewActions photoPreview;
    ExportVideoPreviewActions videoPreview; // the QtMultimedia player unless makePlayer is set
    MattingImagePreviewWidget::Deps compare;
};

class ToolsDesktopRootViewPage : public Page {
    Q_OBJECT
public:
    explicit ToolsDesktopRootViewPage(Tools tools, QWidget* parent = nullptr,
                                      ToolsDesktopRootViewActions deps = {});

    Tools tools() const { return m_tools; }
    ToolsDesktopRootViewLogic* toolLogic() const;

    // Parts of the panel, null when the panel has none.
    QWidget* panel() const { return m_panel; }
    QWidget* uploadArea() const { return m_upload; }
    QWidget* songSampleCard() const { return m_songCard; }
    QWidget* songMouseExample() const { return m_songExample; }
    MattingImagePreviewWidget* compareView() const { return m_compare; }
    QPlainTextEdit* linkField() const;
    QAbstractButton* pasteButton() const;
    QAbstractButton* extractButton() const;
    // The result view over the panel, null while none is shown.
    QWidget* resultView() const { return m_result; }
    // The opacity the upload area's dashed border is drawn with (1 or 0.3).
    double uploadBorderOpacity() const;

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildTitleBlock(QWidget* parent, const QString& logo, const QString& subtitle);
    void buildMattingPanel(QWidget* panel, QBoxLayout* column);
    void buildSongPanel(QWidget* panel, QBoxLayout* column);
    void buildLinkPanel(QWidget* panel, QBoxLayout* column);
    QWidget* buildResultView();
    void applyHover();
    void applyLink();
    void placeResult();

    Tools m_tools;
    QString m_tag;
    ToolsDesktopRootViewActions m_deps;
    QPointer<ToolsDesktopRootViewLogic> m_logic;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_upload;
    QPointer<QWidget> m_songCard;
    QPointer<QWidget> m_songExample;
    QPointer<MattingImagePreviewWidget> m_compare;
    QPointer<QPlainTextEdit> m_link;
    QPointer<QAbstractButton> m_paste;
    QPointer<QAbstractButton> m_extract;
    QPointer<QWidget> m_result;
};
