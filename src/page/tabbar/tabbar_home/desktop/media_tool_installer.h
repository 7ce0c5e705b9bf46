#pragma once
// The external media tool (ffmpeg and ffprobe): whether it is there, and its set-up from the
// Windows build archive.
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

struct MediaToolProgress {
    enum class Phase { inactive, downloading, decompressing };
    Phase phase = Phase::inactive;
    qint64 total = 0;
    qint64 received = 0;
};

class MediaToolInstaller {
public:
    using ProgressCallback = std::function<void(const MediaToolProgress&)>;
    virtual ~MediaToolInstaller() = default;
    // Both executables are there.
    virtual bool isPresent() = 0;
    // Downloads and unpacks the archive; true when the tool is then there.
    virtual QCoro::Task<bool> setupWindows(QString url, ProgressCallback progress) = 0;
};

// Ours: the system's tools when the lookup finds both; otherwise a download that is made only
// against a pinned SHA-256 (setting "ffmpegArchiveSha256"), hash checked before anything is
// unpacked, and only the two executables taken out, by their bare names, into the tool folder.
class SystemMediaToolInstaller : public MediaToolInstaller {
public:
    static inline const QString kPinSetting = QStringLiteral("ffmpegArchiveSha256");

    // Where the tools are looked for and unpacked; every empty member gets the default.
    struct Deps {
        // Finds a tool by name ("ffmpeg", "ffprobe"); empty when missing. Default: the PATH and
        // the tool folder.
        std::function<QString(const QString& name)> lookup;
        // The folder the set-up unpacks into (where the tool runner looks). Default: app data/ffmpeg.
        std::function<QString()> toolFolder;
    };

    explicit SystemMediaToolInstaller(Deps deps = {});

    static QString executableName(const QString& name);
    static QString defaultToolFolder();
    static QString archiveFolder();
    // The pinned hash in lowercase hex; empty when none is set.
    static QString pinnedSha256();

    bool isPresent() override;
    QCoro::Task<bool> setupWindows(QString url, ProgressCallback progress) override;

    // Takes ffmpeg and ffprobe (with ".exe" where the archive has it) out of the zip into folder;
    // every other entry is left. False when either is missing or a write fails.
    static bool unpackTools(const QString& zipPath, const QString& folder);

private:
    Deps m_deps;
};
