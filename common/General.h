#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QPainter;

// The general utility module: small operations every subsystem shares.
// Functions that belong to other subsystems (file streams, server
// addresses) are declared in those subsystems' folders; those that
// take widgets are in common/GeneralWidgets.h of the widget library.
namespace General {

// --- Colours
bool colorsEqual(const QColor &a, const QColor &b);
// Six upper-case hexadecimal digits: red, green, blue.
QString colorToString(const QColor &color);
// "0" in front until the text is at least length characters; never cut.
QString HexPad(const QString &text, int length);
QColor StringToColor(const QString &text);

// --- Dialogs and text fitting
// The flag has no effect. parent is the window the message belongs to, or
// nullptr for a plain message box. details, when given, is a long technical
// part (a call stack) that the box shows on request.
void MessageBox(const QString &message, const QString &explanation, bool flag, QObject *parent,
                const QString &details = QString());
bool AskQuestion(const QString &message, const QString &explanation, const QString &actionCaption,
                 const QString &cancelCaption, bool flag, QObject *parent);
// s when it fits width pixels; else a prefix of at least two characters with
// "..." after it that fits, found by halving, growing by half and stepping
// back one character; or "..." alone. Measured with the current TextMeasurer
// in the font given (name and pixel size) or the font of g.
QString TrunctuateString(const QString &s, int width, const QString &fontName, int fontSize);
QString TrunctuateString(QPainter *g, const QString &s, int width);
// The system's double-click interval in ticks (sixtieths of a second).
int GetDoubleClickTime();

// --- Values
QString booleanToString(bool b);
// 1 to 26 give A to Z, then AA … ZZ (702), AAA (703) and on; below 1 the empty text.
QString NumberToLetter(qint64 n);
// Position from 1 (in UTF-16 units, like QString indexes) of the last match
// of find in s, scanning from the left without overlaps and ignoring letter
// case; 0 when there is none or find is empty.
int InStrLast(const QString &s, const QString &find);
QString Base36Str(quint64 n);
// n in base 36 with the digits of Base36Str, most significant first, without
// leading zeros: 0 gives "0", 35 "z", 36 "10", 2147483647 "zik0zj".
QString Base10To36(quint64 n);
// A whole number without a separator ("3", "-2", "0"); otherwise one to ten
// decimals after a "." whatever the locale ("0.5", "1.3333333333").
QString MyCStr(double x);
double StandardDeviation(const QList<double> &values);
// Removes every text equal to an earlier one, letter case ignored
// (TextKeys::RemoveDuplicates, O(n log n)).
void RemoveDuplicates(QStringList &items);
int CurrentLanguage();

// --- Temporary files and pictures
// A fresh path that does not exist, in the private temporary folder: a
// random number from 0 to 998, then name reduced to a plain base name. The
// caller creates the file exclusively. Raises NilObjectException when no
// private folder can be made.
QString GetTempFile(const QString &name);
// JPEG bytes of the picture; quality on the scale 0 to 1023 (1023 the best),
// clamped to it. Encoded in memory: no file is written. Raises
// NilObjectException for a null picture or when it cannot be encoded.
QByteArray PictureToString(const QImage &picture, int quality);
// The picture the bytes hold, its format recognised from the bytes; a null
// image when they hold none. Decoded in memory; name is not used. With a
// valid scaledSize the picture comes at that size, scaled while it is read
// where its format allows, so that what is allocated follows the size asked
// for rather than the size the bytes claim.
QImage StringToPicture(const QByteArray &data, const QString &name, const QSize &scaledSize = QSize());
// The size the bytes' picture claims, read from its header without decoding
// it; an invalid size when they hold no picture or its format cannot tell.
QSize PictureSizeOf(const QByteArray &data);

// --- System-version flags, false until SetSystemVersion runs at start-up
bool IsMacOSX();
bool IsJaguar();
bool IsPanther();
bool DontUseWordGuise();
// Sets the four flags from a binary-coded version (0x1039 is 10.3.9).
void SetSystemVersion(quint32 version);
// The system version as the Gestalt query (selector "sysv", looked up as
// "CarbonLib" "Gestalt" in the FunctionRegistry) reports it; 0 when the
// query is not there or fails.
quint32 SystemVersion();
// What the application's Open event does with the flags: reads SystemVersion
// once and sets the four flags from it.
void InitSystemVersion();

QString kCurrentLanguageCode();

// --- Fonts and text sizes of the RTF form (defined in conversion/)
// Whether name is an installed font, letter case ignored. The catalogue is
// asked once, at the first call, and its answer kept for the whole run.
bool HasFont(const QString &name);
// Where the installed font names come from: by default Qt's font database
// (no fonts without a QGuiApplication). Setting one (nullptr for the
// default) forgets the kept list, so the next HasFont asks again.
using FontCatalogue = std::function<QStringList()>;
void SetFontCatalogue(FontCatalogue catalogue);
// The size in points as RTF is read (direction 0) or written (1): unchanged.
qint32 ConvertTextSize(qint32 size, qint32 direction);
// --- The HTML form of texts (defined in conversion/)
// The text with NUL characters removed, every line end (CR, LF or CR LF)
// made "<BR>" (asHTML) or the two characters backslash and "r" (not asHTML),
// "&", "<" and ">" escaped, the system's table of character references
// applied (named references for most accented letters and signs, a few
// Windows-1252 positions, plain ASCII for the not-equal sign, the ellipsis,
// the fi and fl ligatures and the single quotation marks) and every other
// character outside ASCII written as "&#" plus its code point in decimal and
// ";". With escapeQuotes, EscapeApostrophes is applied first.
QString EncodeHTMLEntities(const QString &text, bool asHTML, bool escapeQuotes);
// A backslash put before every backslash, double quotation mark and apostrophe.
QString EscapeApostrophes(const QString &text);

} // namespace General
