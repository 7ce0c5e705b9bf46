#pragma once
// The two pages of the video preview: the desktop page laid over the link-extraction panel and
// the black phone page on "/extractVideoPreviewPage".
#include "common/base/page.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_logic.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>

class QAbstractButton;
class VideoPreviewArea;

class ExportVideoPreviewDesktopPage : public Page {
    Q_OBJECT
public:
    struct Deps {
        // Hides the result overlay of the tool panel registered under this tool name; the panel
        // that lays the page over itself sets it.
        std::function<void(const QString& tool)> hideToolResult;
        // For the controller this page creates (its player is QtMultimedia's unless set).
        ExportVideoPreviewActions logic;
    };

    explicit ExportVideoPreviewDesktopPage(QVariantMap arguments, QWidget* parent = nullptr, Deps deps = {});

    ExportVideoPreviewLogic* previewLogic() const;
    VideoPreviewArea* videoArea() const;
    QAbstractButton* quitButton() const;
    QAbstractButton* saveButton() const;
    // "退出预览": hides the panel's overlay, then removes the controller, which closes it.
    void quit();

protected:
    void build() override;

private:
    Deps m_deps;
    QPointer<ExportVideoPreviewLogic> m_logic;
    QPointer<VideoPreviewArea> m_area;
    QPointer<QAbstractButton> m_quit;
    QPointer<QAbstractButton> m_save;
};

class ExportVideoPreviewPage : public Page {
    Q_OBJECT
public:
    explicit ExportVideoPreviewPage(QWidget* parent = nullptr);

    ExportVideoPreviewLogic* previewLogic() const;
    VideoPreviewArea* videoArea() const;

protected:
    void build() override;

private:
    QPointer<ExportVideoPreviewLogic> m_logic;
    QPointer<VideoPreviewArea> m_area;
};

// The QtMultimedia player for the controller's deps.
std::shared_ptr<PreviewPlayer> makeQtPreviewPlayer();
