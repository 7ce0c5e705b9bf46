#include "widget/dynamic_box/draft_writer.h"

#include "common/service/sp_service.h"

#include <QUuid>

namespace {

CardTemplateEntity* documentOf(CardEditDraft& d) {
    switch (d.pageType) {
    case CardEditDraft::authoringPage:
        return d.templateDetail && d.templateDetail->structureData ? &*d.templateDetail->structureData
                                                                   : nullptr;
    case CardEditDraft::cardPage:
        return d.spaceDetail && d.spaceDetail->structureData ? &*d.spaceDetail->structureData : nullptr;
    default:
        return d.document ? &*d.document : nullptr;
    }
}

// The document's object inside {"object": draft}.
Json* documentJsonOf(Json& wrapper, int pageType) {
    Json* data = wrapper["object"].contains("data") ? &wrapper["object"]["data"] : nullptr;
    if (!data || !data->is_object())
        return nullptr;
    if (pageType == CardEditDraft::authoringPage || pageType == CardEditDraft::cardPage) {
        if (!data->contains("structureData"))
            return nullptr;
        data = &(*data)["structureData"];
    }
    return data->is_object() && data->contains("widgets") ? data : nullptr;
}

QByteArray encodeWhole(const CardEditDraft& d) {
    Json wrapper = Json::object();
    wrapper["object"] = d.toJson();
    return json::dump(wrapper);
}

} // namespace

DraftEncoder::DraftEncoder()
    : m_placeholder("\x01" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString())
    , m_placeholderText(json::dump(Json(m_placeholder))) {}

const QByteArray& DraftEncoder::encode(CardEditDraft draft) {
    CardTemplateEntity* doc = documentOf(draft);
    if (!doc)
        return m_out = encodeWhole(draft);
    std::vector<WidgetRef> elements = std::move(doc->widgets);
    doc->widgets.clear();
    const auto whole = [&]() -> const QByteArray& {
        doc->widgets = std::move(elements);
        return m_out = encodeWhole(draft);
    };
    Json wrapper = Json::object();
    wrapper["object"] = draft.toJson();
    Json* docJson = documentJsonOf(wrapper, draft.pageType);
    if (!docJson)
        return whole();
    (*docJson)["widgets"] = m_placeholder;
    const QByteArray head = json::dump(wrapper);
    const qsizetype at = head.indexOf(m_placeholderText);
    // A text of the card that happens to equal the placeholder: no splicing.
    if (at < 0 || head.indexOf(m_placeholderText, at + 1) >= 0)
        return whole();

    ++m_pass;
    std::vector<const QByteArray*> texts;
    texts.reserve(elements.size());
    qsizetype size = head.size() + qsizetype(elements.size()) + 2;
    for (const WidgetRef& e : elements) {
        auto [it, added] = m_elements.try_emplace(&*e);
        Encoded& entry = it->second;
        if (added) {
            entry.element = e;
            entry.text = json::dump(e->toJson());
        }
        entry.pass = m_pass;
        texts.push_back(&entry.text);
        size += entry.text.size();
    }
    // Elements no longer in the card are let go.
    std::erase_if(m_elements, [this](const auto& kv) { return kv.second.pass != m_pass; });

    m_out.resize(0); // keeps the buffer of the last draft
    m_out.reserve(size);
    m_out.append(head.constData(), at);
    m_out.append('[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            m_out.append(',');
        m_out.append(*texts[i]);
    }
    m_out.append(']');
    m_out.append(head.constData() + at + m_placeholderText.size(),
                 head.size() - at - m_placeholderText.size());
    return m_out;
}

DraftWriter::DraftWriter(QString preferencesPath)
    : m_path(SpService::valueFilePath(preferencesPath, SpKeys::kCardEditDraft)) {
    m_pool.setMaxThreadCount(1);
}

DraftWriter::~DraftWriter() {
    waitForIdle();
    m_pool.waitForDone();
}

void DraftWriter::write(CardEditDraft draft) {
    std::lock_guard lock(m_mutex);
    m_pending = std::move(draft);
    if (m_running)
        return; // the running worker takes it next
    m_running = true;
    m_pool.start([this] { drain(); });
}

void DraftWriter::drain() {
    for (;;) {
        // A plain draft rather than an optional one: GCC 12 takes the members of an optional draft
        // for maybe uninitialised where it is reset. It goes at the end of each turn, so its
        // elements are released here, on the worker, before it looks again.
        CardEditDraft job;
        {
            std::lock_guard lock(m_mutex);
            if (!m_pending) {
                m_running = false;
                m_idle.notify_all();
                return;
            }
            job = std::move(*m_pending);
            m_pending.reset();
        }
        try {
            if (!SpService::writeValueFile(m_path, m_encoder.encode(std::move(job))))
                qWarning() << "draft not written to" << m_path;
        } catch (const std::exception& e) {
            qWarning() << "draft not written:" << e.what();
        }
    }
}

void DraftWriter::cancelAndWait() {
    std::unique_lock lock(m_mutex);
    m_pending.reset();
    m_idle.wait(lock, [this] { return !m_running; });
}

// Waits on the writer's own state: QThreadPool::waitForDone would also end the pool's thread.
void DraftWriter::waitForIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running; });
}
