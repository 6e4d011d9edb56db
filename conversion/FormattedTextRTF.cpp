// The RTF form of styled text. Until its reader and writer exist, each of
// these raises UnsupportedFormatException, so a styled text asked for in this
// form (format code 2) raises too.

#include "common/FormattedText.h"

#include "common/RuntimeException.h"

namespace {

[[noreturn]] void unsupported(const char *operation)
{
    throw UnsupportedFormatException(
        QStringLiteral("FormattedText.%1: this form of styled text is not supported.")
            .arg(QLatin1String(operation)));
}

} // namespace

QString FormattedText::ToRTF(const QList<qint32> &tabStops) const
{
    Q_UNUSED(tabStops);
    unsupported("ToRTF");
}

QString FormattedText::ToRTF() const
{
    return ToRTF(QList<qint32>());
}

void FormattedText::LoadFromRTF(const QString &rtf)
{
    Q_UNUSED(rtf);
    StyleRuns.clear();
    unsupported("LoadFromRTF");
}
