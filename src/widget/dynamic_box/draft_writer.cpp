#include "widget/dynamic_box/draft_writer.h"

#include "common/service/sp_service.h"

#include <QSettings>

DraftWriter::DraftWriter(QString preferencesPath)
    : m_path(std::move(preferencesPath)) {
    m_pool.setMaxThreadCount(1);
}

DraftWriter::~DraftWriter() {
    waitForIdle();
}

void DraftWriter::write(std::function<Json()> makeDraft) {
    std::lock_guard lock(m_mutex);
    m_pending = std::move(makeDraft);
    if (m_running)
        return; // the running worker takes it next
    m_running = true;
    m_pool.start([this] { drain(); });
}

void DraftWriter::drain() {
    for (;;) {
        std::function<Json()> job;
        {
            std::lock_guard lock(m_mutex);
            if (!m_pending) {
                m_running = false;
                return;
            }
            job = std::move(m_pending);
            m_pending = nullptr;
        }
        try {
            Json wrapper = Json::object();
            wrapper["object"] = job();
            QSettings settings(m_path, QSettings::IniFormat);
            settings.setValue(SpKeys::kCardEditDraft, json::dumpString(wrapper));
            settings.sync();
            if (settings.status() != QSettings::NoError)
                qWarning() << "draft not written to" << m_path;
        } catch (const std::exception& e) {
            qWarning() << "draft not written:" << e.what();
        }
    }
}

void DraftWriter::cancelAndWait() {
    {
        std::lock_guard lock(m_mutex);
        m_pending = nullptr;
    }
    m_pool.waitForDone();
}

void DraftWriter::waitForIdle() {
    m_pool.waitForDone();
}
