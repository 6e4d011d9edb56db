#pragma once

// Server rows as text, for comparing them whole: one line per row, the table,
// the object that receives its identifier, then every column in the order it
// was set. Texts are quoted, reals carry a "d", references name the object
// by the label the test gave it.

#include "server/DatabaseInsertAction.h"

#include <QHash>
#include <QLocale>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace RowDump {

using Labels = QHash<const IDable *, QString>;

inline QString label(const Labels &labels, const IDable *object)
{
    if (!object)
        return QStringLiteral("@none");
    return QLatin1Char('@') + labels.value(object, QStringLiteral("?"));
}

inline QString value(const DatabaseValue &v, const Labels &labels)
{
    if (const auto *text = std::get_if<QString>(&v))
        return QLatin1Char('"') + *text + QLatin1Char('"');
    if (const auto *number = std::get_if<qint32>(&v))
        return QString::number(*number);
    if (const auto *real = std::get_if<double>(&v))
        return QString::number(*real, 'g', QLocale::FloatingPointShortest) + QLatin1Char('d');
    if (const auto *flag = std::get_if<bool>(&v))
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto *object = std::get_if<std::shared_ptr<IDable>>(&v))
        return label(labels, DatabaseReferent(*object));
    if (const auto *bytes = std::get_if<std::shared_ptr<SQLBinaryData>>(&v))
        return QStringLiteral("bytes(%1)").arg(*bytes ? (*bytes)->TheData.size() : -1);
    if (const auto *file = std::get_if<std::shared_ptr<HTTPFileUpload>>(&v))
        return QStringLiteral("file(%1)").arg(*file ? (*file)->Filename : QString());
    return QStringLiteral("none");
}

inline QString row(const DatabaseInsertAction &r, const Labels &labels)
{
    QString line = r.TableName;
    if (r.DestID)
        line += QStringLiteral(" -> ") + label(labels, r.DestID.get());
    line += QLatin1Char(':');
    for (qsizetype i = 0; i < r.Data->Count(); ++i)
        line += QLatin1Char(' ') + r.Data->Key(i) + QLatin1Char('=') + value(r.Data->ValueAt(i), labels);
    return line;
}

inline QStringList rows(const QList<std::shared_ptr<DatabaseInsertAction>> &rs, const Labels &labels)
{
    QStringList lines;
    for (const auto &r : rs)
        lines.append(row(*r, labels));
    return lines;
}

} // namespace RowDump
