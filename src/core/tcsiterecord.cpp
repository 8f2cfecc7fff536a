/*
 * Keeps one JSON entry per output path, naming its source and the states of source and output when
 * written; entries are read from and saved to a TCRecordFile under "files", and holds and
 * isUnchanged compare them with the disk now.
 */
#include "core/tcsiterecord.h"

namespace {
constexpr int kRecordVersion = 1;
const QString kSource = QStringLiteral("source");
const QString kSourceState = QStringLiteral("sourceState");
const QString kState = QStringLiteral("state");
const QString kFiles = QStringLiteral("files");
}

// A missing or non-object "files" value yields an empty map, so nothing counts as held.
TCSiteRecord::TCSiteRecord(const QString &projectPath)
    : m_record(projectPath, QStringLiteral("-site.json"), kRecordVersion),
      m_files(m_record.read().value(kFiles).toObject())
{
}

bool TCSiteRecord::holds(const QString &output, const QString &source) const
{
    const QJsonObject record = m_files.value(output).toObject();
    if (record.isEmpty() || record.value(kSource).toString() != source)
        return false;
    const QJsonObject sourceState = TCRecordFile::fileState(source);
    // A source whose state comes back empty never counts as held; the output's states need only be
    // equal.
    return !sourceState.isEmpty() && record.value(kSourceState).toObject() == sourceState
        && record.value(kState).toObject() == TCRecordFile::fileState(output);
}

void TCSiteRecord::recordWritten(const QString &output, const QString &source)
{
    m_files.insert(output, QJsonObject{{kSource, source}, {kSourceState, TCRecordFile::fileState(source)}, {kState, TCRecordFile::fileState(output)}});
}

bool TCSiteRecord::isUnchanged(const QString &output) const
{
    const QJsonObject state = m_files.value(output).toObject().value(kState).toObject();
    // An empty stored state makes this false, so an output recorded as absent is never reported
    // unchanged.
    return !state.isEmpty() && state == TCRecordFile::fileState(output);
}

bool TCSiteRecord::save()
{
    return m_record.write({{kFiles, m_files}});
}
