#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QPainter;

// The general utility module: small operations every subsystem shares.
// Functions that belong to other subsystems (file streams, HTML entities,
// server addresses) are declared in those subsystems' folders; those that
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
// nullptr for a plain message box.
void MessageBox(const QString &message, const QString &explanation, bool flag, QObject *parent);
bool AskQuestion(const QString &message, const QString &explanation, const QString &actionCaption,
                 const QString &cancelCaption, bool flag, QObject *parent);
QString TrunctuateString(const QString &s, int width, const QString &fontName, int fontSize);
QString TrunctuateString(QPainter *g, const QString &s, int width);
// The system's double-click interval in ticks (sixtieths of a second).
int GetDoubleClickTime();

// --- Values
QString booleanToString(bool b);
QString NumberToLetter(qint64 n);
int InStrLast(const QString &s, const QString &find);
QString Base36Str(quint64 n);
QString MyCStr(double x);
double StandardDeviation(const QList<double> &values);
void RemoveDuplicates(QStringList &items);
int CurrentLanguage();

// --- Temporary files and pictures
// A fresh path that does not exist, in the private temporary folder; the
// caller creates the file exclusively. name is reduced to a plain base name.
QString GetTempFile(const QString &name);
// JPEG bytes of the picture; quality on the scale 0 to 1023.
QByteArray PictureToString(const QImage &picture, int quality);
// The picture the bytes hold; a null image when they hold none.
QImage StringToPicture(const QByteArray &data, const QString &name);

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

} // namespace General
