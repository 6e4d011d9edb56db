// The HTML form of styled text. Until its reader and writer exist, each of
// these raises UnsupportedFormatException, so a styled text asked for in this
// form (format code 3) raises too.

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

void FormattedText::LoadFromHTML(const QString &html)
{
    Q_UNUSED(html);
    unsupported("LoadFromHTML");
}
