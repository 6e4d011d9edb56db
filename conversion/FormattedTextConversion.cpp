// The RTF and HTML forms of styled text. Until their readers and writers
// exist, each of these raises UnsupportedFormatException, so a styled text
// asked for in either form (format codes 2 and 3) raises too.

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

QString FormattedText::ToHTML() const
{
    unsupported("ToHTML");
}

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

void FormattedText::LoadFromHTML(const QString &html)
{
    Q_UNUSED(html);
    unsupported("LoadFromHTML");
}
