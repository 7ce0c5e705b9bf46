#pragma once
// Fakes for the card commands: uploads, pickers, conversions, compression and measuring are
// recorded and answered from tables the tests fill; a mask's outline and the cut-out are answered
// by the fake asset and tool providers.
#include "../dynamic_box_harness.h"
#include "fake_asset_provider.h"
#include "fake_tool_provider.h"

#include "common/utils/clock.h"

#include <QFile>

namespace boxtest {

// Width: per-text table entry, else 10 per character of the widest line. Line height: 30.
struct FakeMeasurer : TextMeasurer {
    QHash<QString, double> widths;
    double fixedWidth = -1;
    double line = 30;
    double width(const QString& text, const TextWidget&) const override {
        if (fixedWidth >= 0)
            return fixedWidth;
        if (widths.contains(text))
            return widths.value(text);
        qsizetype widest = 0;
        for (const QString& l : text.split(QLatin1Char('\n')))
            widest = std::max(widest, l.size());
        return 10.0 * double(widest);
    }
    double lineHeight(const TextWidget&) const override { return line; }
};

struct CommandFakes {
    struct UploadCall {
        QString path;
        ResourceType kind;
    };
    std::vector<UploadCall> uploads;
    QSet<QString> failing;          // uploads of these paths fail
    QString allowedPrefix = "/ok/"; // other paths may not leave the machine
    QStringList errors;             // texts shown on the loading overlay
    int loadingShown = 0;
    int loadingDismissed = 0;
    std::optional<FilesEntity> pickedImage;
    std::optional<FilesEntity> pickedVideo;
    std::function<FileOutcome(QString)> download = [](QString url) {
        return FileOutcome{{}, "/cache/" + url};
    };
    // Compression: records the size and gives the output path (empty = failure).
    std::vector<QSizeF> compressSizes;
    std::function<QString(QString, QSizeF)> compress = [](QString path, QSizeF) -> QString {
        return path + ".out.mp4";
    };
    QString savedImage; // where saveImage wrote the last picture
    QString saveDir;
    std::vector<std::pair<QString, QString>> importResults;
    std::shared_ptr<FakeMeasurer> measurer = std::make_shared<FakeMeasurer>();
    std::function<void(const FontEntity&, const std::vector<FontEntity>&,
                       std::function<void(std::optional<FontEntity>)>)>
        fontDialog;
    std::optional<TextWidget> themeChoice;
    std::vector<std::function<void()>> delayed;

    template <class T> static QCoro::Task<T> ready(T value) { co_return value; }

    // The providers that answer pngToSvg and matting: put in Get on first use and taken out again
    // when these fakes go (their replies may reach into the test). Until then, and without an
    // answer, the commands get none, as from a failed request.
    testkit::FakeAssetProvider& assets() {
        if (!m_assets)
            m_assets = &testkit::FakeAssetProvider::install();
        return *m_assets;
    }
    testkit::FakeToolProvider& tools() {
        if (!m_tools)
            m_tools = &testkit::FakeToolProvider::install();
        return *m_tools;
    }
    ~CommandFakes() {
        Get::removeInstance(m_assets);
        Get::removeInstance(m_tools);
    }

    static QString keyOf(const QString& path, ResourceType kind) {
        return QStringLiteral("key/%1/%2").arg(int(kind)).arg(path);
    }

    CardCommandActions services() {
        CardCommandActions sv;
        sv.upload = [this](QString path, ResourceType kind) -> QCoro::Task<CosUploadResult> {
            uploads.push_back({path, kind});
            if (failing.contains(path))
                co_return CosUploadResult{std::nullopt, QStringLiteral("上传失败 ")};
            co_return CosUploadResult{keyOf(path, kind), {}};
        };
        sv.resourcePath = &CommandFakes::keyOf;
        sv.mayUpload = [this](const QString& path) { return path.startsWith(allowedPrefix); };
        sv.pickImage = [this]() -> QCoro::Task<Picked<FilesEntity>> {
            co_return Picked<FilesEntity>{pickedImage,
                                          pickedImage ? QString() : QStringLiteral("未选择图片")};
        };
        sv.pickVideo = [this]() -> QCoro::Task<Picked<FilesEntity>> {
            co_return Picked<FilesEntity>{pickedVideo,
                                          pickedVideo ? QString() : QStringLiteral("未选择视频")};
        };
        sv.downloadImage = [this](QString url) -> QCoro::Task<FileOutcome> { co_return download(url); };
        sv.videoCompress = [this](QString path, QSizeF size, double) {
            compressSizes.push_back(size);
            const QString out = compress(path, size);
            return ready(out.isEmpty() ? std::nullopt : std::optional<QString>(out));
        };
        sv.saveImage = [this](const QByteArray& png) {
            savedImage = saveDir + "/mask.png";
            QFile f(savedImage);
            if (!f.open(QIODevice::WriteOnly))
                return QString();
            f.write(png);
            return savedImage;
        };
        sv.textMeasurer = measurer;
        sv.showLoading = [this] { ++loadingShown; };
        sv.showError = [this](const QString& t) { errors << t; };
        sv.dismissLoading = [this] { ++loadingDismissed; };
        sv.showImportResult = [this](const QString& placed, const QString& unplaced) {
            importResults.emplace_back(placed, unplaced);
        };
        sv.openFontDialog = [this](const FontEntity& f, const std::vector<FontEntity>& fonts,
                                   std::function<void(std::optional<FontEntity>)> pick) {
            if (fontDialog)
                fontDialog(f, fonts, std::move(pick));
        };
        sv.openThemeDialog = [this]() -> QCoro::Task<std::optional<TextWidget>> { co_return themeChoice; };
        sv.later = [this](int, QObject*, std::function<void()> fn) { delayed.push_back(std::move(fn)); };
        return sv;
    }

    void install(Harness& h) {
        saveDir = h.dir.path();
        h.logic->commandServices = services();
    }
    void runDelayed() {
        auto now = std::move(delayed);
        delayed.clear();
        for (auto& fn : now)
            fn();
    }

private:
    testkit::FakeAssetProvider* m_assets = nullptr;
    testkit::FakeToolProvider* m_tools = nullptr;
};

inline Widgets image(qint64 id, const QString& local = {}, const QString& url = {}) {
    Widgets w = element(id, WidgetType::image, 0, 0, 100, 100);
    if (!local.isEmpty())
        w.imageWidget->imgLocalFile = local;
    if (!url.isEmpty())
        w.imageWidget->imgUrl = url;
    return w;
}

} // namespace boxtest
